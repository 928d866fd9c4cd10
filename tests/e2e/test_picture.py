"""The photograph in the real window: where it lies inside the picture
control's frame, what lies around it, and that it is the stored photograph
reduced to the frame."""

import math
import os
import subprocess
import unittest

from desktop import split_ppm, wait_until
from e2e_case import DesktopTestCase

WINDOW_COLOUR = (192, 220, 192)
PHOTO_SIZE = (640, 480)


def photo_rect(frame):
    """Where the 640 x 480 photograph goes in a frame (left, top, width,
    height): reduced to the frame's width keeping its aspect, the height cut
    toward zero, and centred; right and bottom exclusive."""
    left, top, cw, ch = frame
    w, h = PHOTO_SIZE
    aspect = w / h
    width, height = cw, math.trunc(cw / aspect)
    if height > ch:
        width, height = math.trunc(ch * aspect), ch
    x, y = left + (cw - width) // 2, top + (ch - height) // 2
    return (x, y, x + width, y + height)


class Placement(DesktopTestCase):
    # Image1's frame and the photograph in it at 96 pixels per inch.
    FRAME = (232, 24, 113, 89)
    PHOTO = (232, 26, 345, 110)

    def setUp(self):
        self.program, self.window = self.open_window()
        self.x11 = self.window.x11_window
        self.make_room()
        self.frame = self.window.position(self.window.picture())
        self.photo = photo_rect(self.frame)
        # One column and two rows of window colour around the frame.
        self.left, self.top = self.frame[0] - 1, self.frame[1] - 2
        self.area = wait_until(self.painted_area, 20, "the photograph to be painted")

    def make_room(self):
        """The window as it opens shows the whole frame."""

    def painted_area(self):
        rows = self.desktop.pixels(self.x11, self.left, self.top, self.frame[2] + 2,
                                   self.frame[3] + 4)
        middle = rows[(self.photo[1] + self.photo[3]) // 2 - self.top]
        return rows if any(p != WINDOW_COLOUR for p in middle) else None

    def row(self, y, x0=None, x1=None):
        x0 = self.photo[0] if x0 is None else x0
        x1 = self.photo[2] if x1 is None else x1
        return self.area[y - self.top][x0 - self.left:x1 - self.left]

    def column(self, x):
        return [self.area[y - self.top][x - self.left]
                for y in range(self.photo[1], self.photo[3])]

    def assertWindowColour(self, pixels, where):
        wrong = [p for p in pixels if p != WINDOW_COLOUR]
        self.assertEqual(wrong, [], f"{where} should show the window colour")

    def assertPhotograph(self, pixels, where):
        share = sum(p == WINDOW_COLOUR for p in pixels) / len(pixels)
        self.assertLess(share, 0.5, f"{where} should show the photograph")

    def test_frame_and_photograph_lie_where_expected(self):
        self.assertEqual(self.frame, self.FRAME)
        self.assertEqual(self.photo, self.PHOTO)

    def test_rows_of_the_frame_above_and_below_show_the_window_colour(self):
        frame_left, frame_top, width, height = self.frame
        rows = [*range(frame_top, self.photo[1]), *range(self.photo[3], frame_top + height)]
        for y in rows:
            with self.subTest(y=y):
                self.assertWindowColour(self.row(y, frame_left, frame_left + width), f"row {y}")

    def test_the_photograph_fills_its_rectangle(self):
        left, top, right, bottom = self.photo
        for y in (top, top + 1, (top + bottom) // 2, bottom - 2, bottom - 1):
            with self.subTest(y=y):
                self.assertPhotograph(self.row(y), f"row {y}")
        for x in (left, (left + right) // 2, right - 1):
            with self.subTest(x=x):
                self.assertPhotograph(self.column(x), f"column {x}")
        whole = [p for y in range(top, bottom) for p in self.row(y)]
        self.assertPhotograph(whole, "the photograph's rectangle")

    def test_nothing_is_drawn_beside_the_frame(self):
        for x in (self.frame[0] - 1, self.frame[0] + self.frame[2]):
            with self.subTest(x=x):
                self.assertWindowColour(self.column(x), f"column {x}")

    def test_it_is_the_stored_photograph_reduced_to_its_rectangle(self):
        left, top, right, bottom = self.photo
        width, height = right - left, bottom - top
        # Nearest-pixel reduction, as the program draws it; decoders and the
        # pixels picked differ a little, so colours are compared in blocks.
        ppm = subprocess.run(["convert", os.environ["RUBLEMER_PHOTOGRAPH"], "-sample",
                              f"{width}x{height}!", "ppm:-"],
                             capture_output=True, check=True, timeout=30).stdout
        (w, h), data = split_ppm(ppm)
        self.assertEqual((w, h), (width, height))
        expected = [[tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)]
                    for y in range(h)]
        shown = [self.row(y) for y in range(top, bottom)]
        self.assertLess(_block_difference(shown, expected), 24,
                        "the shown picture should match the stored photograph")


class PlacementAtHighDensity(Placement):
    """At 120 dots per inch the frame is scaled at load; the photograph
    follows the same rule inside the scaled frame."""

    XFT_DPI = 120

    def make_room(self):
        # The scaled controls reach beyond the client area as the window
        # opens; a larger window shows them all without moving them.
        self.desktop.xdotool("windowsize", str(self.x11), "600", "400")
        wait_until(lambda: self.desktop.geometry(self.x11)[2:] == (600, 400), 10,
                   "the window to grow")

    def test_frame_and_photograph_lie_where_expected(self):
        left, top, width, height = self.frame
        self.assertGreater(width, 113)
        self.assertLessEqual(max(width, height), 200)
        self.assertEqual(self.photo[2] - self.photo[0], width)


def _block_difference(a, b, block=8):
    """The largest difference of mean channel values over block x block tiles."""
    worst = 0.0
    for top in range(0, len(a) - block + 1, block):
        for left in range(0, len(a[0]) - block + 1, block):
            for channel in range(3):
                mean_a = sum(a[y][x][channel] for y in range(top, top + block)
                             for x in range(left, left + block)) / block ** 2
                mean_b = sum(b[y][x][channel] for y in range(top, top + block)
                             for x in range(left, left + block)) / block ** 2
                worst = max(worst, abs(mean_a - mean_b))
    return worst


if __name__ == "__main__":
    unittest.main()
