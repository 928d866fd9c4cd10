"""The photograph in the real window: where it lies inside the picture
control's frame, what lies around it, and that it is the stored photograph
reduced to the frame."""

import os
import subprocess
import unittest

from desktop import split_ppm, wait_until
from e2e_case import DesktopTestCase

WINDOW_COLOUR = (192, 220, 192)
# The frame of Image1 in client coordinates, and the photograph inside it
# (right and bottom exclusive) at 96 pixels per inch.
FRAME = (232, 24, 345, 113)
PHOTO = (232, 26, 345, 110)


class Placement(DesktopTestCase):
    def setUp(self):
        self.program, self.window = self.open_window()
        self.x11 = self.window.x11_window
        # One pixel row and column of window colour around the frame.
        self.left, self.top = FRAME[0] - 1, FRAME[1] - 2
        self.area = wait_until(self.painted_area, 20, "the photograph to be painted")

    def painted_area(self):
        width = FRAME[2] - FRAME[0] + 2
        height = FRAME[3] - FRAME[1] + 4
        rows = self.desktop.pixels(self.x11, self.left, self.top, width, height)
        middle = rows[(PHOTO[1] + PHOTO[3]) // 2 - self.top]
        return rows if any(p != WINDOW_COLOUR for p in middle) else None

    def row(self, y, x0=PHOTO[0], x1=PHOTO[2]):
        return self.area[y - self.top][x0 - self.left:x1 - self.left]

    def column(self, x, y0=PHOTO[1], y1=PHOTO[3]):
        return [self.area[y - self.top][x - self.left] for y in range(y0, y1)]

    def assertWindowColour(self, pixels, where):
        wrong = [p for p in pixels if p != WINDOW_COLOUR]
        self.assertEqual(wrong, [], f"{where} should show the window colour")

    def assertPhotograph(self, pixels, where):
        share = sum(p == WINDOW_COLOUR for p in pixels) / len(pixels)
        self.assertLess(share, 0.5, f"{where} should show the photograph")

    def test_two_rows_above_and_three_below_show_the_window_colour(self):
        for y in (24, 25, 110, 111, 112):
            with self.subTest(y=y):
                self.assertWindowColour(self.row(y, FRAME[0], FRAME[2]), f"row {y}")

    def test_the_photograph_fills_rows_26_to_109_and_the_frame_width(self):
        for y in (26, 27, 68, 108, 109):
            with self.subTest(y=y):
                self.assertPhotograph(self.row(y), f"row {y}")
        for x in (232, 288, 344):
            with self.subTest(x=x):
                self.assertPhotograph(self.column(x), f"column {x}")
        whole = [p for y in range(PHOTO[1], PHOTO[3]) for p in self.row(y)]
        self.assertPhotograph(whole, "the photograph's rectangle")

    def test_nothing_is_drawn_beside_the_frame(self):
        for x in (FRAME[0] - 1, FRAME[2]):
            with self.subTest(x=x):
                self.assertWindowColour(self.column(x), f"column {x}")

    def test_it_is_the_stored_photograph_reduced_to_113_by_84(self):
        photograph = os.environ["RUBLEMER_PHOTOGRAPH"]
        # Nearest-pixel reduction, as the program draws it; decoders and the
        # pixels picked differ a little, so colours are compared in blocks.
        ppm = subprocess.run(["convert", photograph, "-sample", "113x84!", "ppm:-"],
                             capture_output=True, check=True, timeout=30).stdout
        (width, height), data = split_ppm(ppm)
        expected = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])
                     for x in range(width)] for y in range(height)]
        shown = [self.row(y) for y in range(PHOTO[1], PHOTO[3])]
        self.assertLess(_block_difference(shown, expected), 24,
                        "the shown picture should match the stored photograph")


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
