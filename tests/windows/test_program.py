"""Рублемер for Windows used as a user would, under Wine: the conversions
of the platforms' shared table with either separator, the failure box, the
keys and the focus, the ways to end with their exit codes, the start-up show
commands and the photograph on the screen."""

import os
import subprocess
import time
import unittest

from wine_desktop import SW_MINIMIZE, SW_RESTORE, TITLE, Win32Window, WineDesktop, centre  # first: sets the path

import conversion_cases  # noqa: E402  (tests/e2e's)
from desktop import ACTION_TIMEOUT, START_TIMEOUT, split_ppm, wait_until  # noqa: E402
from e2e_case import (MISSING_WINDOW_DEFINITION, PHOTOGRAPH_CUT_SHORT, DesktopTestCase,  # noqa: E402
                      failure_box_pattern)

BAD_ABC = "'abc' is not a valid floating point value."


def uncovered_point(rect, cover):
    """The middle of the largest part of rect (x, y, width, height) that cover
    leaves visible; None where cover hides it whole."""
    x, y, w, h = rect
    cx, cy, cw, ch = cover
    if cx >= x + w or cx + cw <= x or cy >= y + h or cy + ch <= y:
        return x + w // 2, y + h // 2
    strips = [(x, y, cx - x, h), (cx + cw, y, x + w - cx - cw, h),
              (x, y, w, cy - y), (x, cy + ch, w, y + h - cy - ch)]
    strips = [s for s in strips if s[2] > 0 and s[3] > 0]
    if not strips:
        return None
    sx, sy, sw, sh = max(strips, key=lambda s: s[2] * s[3])
    return sx + sw // 2, sy + sh // 2


class WineTestCase(DesktopTestCase):
    """One desktop for the test class (a WineDesktop), one fresh run of the
    program per test that asks for it, started with the decimal separator
    SEPARATOR."""

    SEPARATOR = ","

    @classmethod
    def make_desktop(cls):
        return WineDesktop()

    def launch(self, exe=None, show=None):
        """Starts the Windows program (exe, else rublemer.exe) with a start-up
        show command if asked; it is ended after the test if still running."""
        self.desktop.set_decimal_separator(self.SEPARATOR)
        program = self.desktop.launch_windows(exe=exe, show=show)
        self.addCleanup(program.stop)
        return program

    def open_window(self, show=None):
        program = self.launch(show=show)
        return program, Win32Window(self.desktop, program)


class _ConversionTableCase(WineTestCase):
    """Every case of the table that each platform's end-to-end tests type
    (tests/e2e/conversion_cases.json), typed and clicked as a user would,
    the separator set in the user's regional settings before the start."""

    def run_table(self):
        _, window = self.open_window()
        conversion_cases.type_every_case(self, window, self.SEPARATOR)


class ConversionTable(_ConversionTableCase):
    SEPARATOR = ","

    def test_with_a_comma(self):
        self.run_table()


class ConversionTableWithAFullStop(_ConversionTableCase):
    SEPARATOR = "."

    def test_with_a_full_stop(self):
        self.run_table()


class FailureBox(WineTestCase):
    def setUp(self):
        self.program, self.window = self.open_window()

    def test_a_bad_field_gives_one_box_owned_by_the_window_which_waits_for_it(self):
        window = self.window
        window.fill_both("62,5", "3")
        window.click("Пересчет")
        window.wait_result("3 $ = 187,5 руб.")
        window.fill(0, "abc")
        window.click("Пересчет")
        box = window.wait_box()
        self.assertEqual(box["title"], TITLE)
        self.assertEqual(window.box_text(box), BAD_ABC)
        self.assertEqual(window.box_buttons(box), ["OK"])
        self.assertEqual(box["owner"], window.hwnd, "the box is owned by the main window")
        self.assertFalse(window.state()["enabled"], "the main window is disabled under the box")
        # The main window takes no clicks while the box is open. The box is
        # centred over the window and, as wide as its text makes it, may hide
        # a button or part of one (with Wine 10's fonts its OK lies over
        # Завершить): a click goes where the button still shows.
        for caption in ("Пересчет", "Завершить"):
            point = uncovered_point(window.rects[window.buttons[caption]], box["rect"])
            if point:
                self.desktop.click(*point)
        time.sleep(0.5)
        self.assertTrue(self.program.running())
        self.assertEqual(len(window.boxes()), 1)
        self.assertEqual(window.result_line(), "3 $ = 187,5 руб.")
        self.assertEqual(window.field_text(0), "abc")
        # Enter is OK; the window is usable again, the focus back on the button.
        window.press_key("Return")
        window.wait_no_box()
        wait_until(lambda: window.state()["enabled"], ACTION_TIMEOUT, "the window enabled again")
        window.wait_focus("Button1")
        window.fill(0, "2")
        window.click("Пересчет")
        window.wait_result("3 $ = 6 руб.")

    def test_a_long_text_is_named_whole_in_a_box_on_the_screen(self):
        for text in ("1234567 " * 12500, "7" * 20000):
            with self.subTest(length=len(text), blanks=" " in text):
                # As pasted: typing it would take minutes.
                piece = text[:8]
                self.desktop.probe("set-text", self.window.fields[0], len(text) // len(piece), piece)
                self.window.click("Пересчет")
                box = self.window.wait_box()
                message = self.window.box_text(box)
                x, y, w, h = box["rect"]
                self.window.close_box_with_ok(box)  # first, so that the next case starts without it
                self.assertEqual(message, f"'{text}' is not a valid floating point value.")
                self.assertTrue(x >= 0 and y >= 0 and x + w <= 1280 and y + h <= 1024,
                                f"the box {(x, y, w, h)} lies on the screen")


class KeysAndFocus(WineTestCase):
    def setUp(self):
        self.program, self.window = self.open_window()

    def test_starts_with_empty_fields_the_focus_in_the_rate_field_and_an_equals_sign(self):
        self.assertEqual([self.window.field_text(0), self.window.field_text(1)], ["", ""])
        self.window.wait_focus("Edit1")
        self.assertEqual(self.window.result_line(), "=")

    def test_tab_goes_round_the_fields_and_buttons_in_order_and_shift_tab_back(self):
        self.window.wait_focus("Edit1")
        for name in ("Edit2", "Button1", "Button2", "Edit1"):
            self.window.press_key("Tab")
            self.window.wait_focus(name)
        for name in ("Button2", "Button1", "Edit2", "Edit1"):
            self.window.press_key("shift+Tab")
            self.window.wait_focus(name)

    def test_the_result_line_is_selected_with_the_mouse_and_the_focus_stays_where_it_was(self):
        window = self.window
        window.fill_both("62,5", "3")
        window.press_key("Tab")
        window.wait_focus("Button1")
        window.press_key("Return")
        window.wait_result("3 $ = 187,5 руб.")
        x, y, width, height = window.control(window.result)["rect"]
        window.desktop.xdotool("mousemove", str(x + 1), str(y + height // 2), "sleep", "0.1", "mousedown", "1",
                               "sleep", "0.1", "mousemove", str(x + width + 5), str(y + height // 2),
                               "sleep", "0.1", "mouseup", "1")
        wait_until(lambda: self.desktop.probe("selection", window.result) == "3 $ = 187,5 руб.", ACTION_TIMEOUT,
                   "the whole result line selected")
        self.assertEqual(window.focused_name(), "Button1")
        window.press_key("Tab")
        window.wait_focus("Button2")

    def test_enter_and_space_on_recalculate_recalculate_and_in_a_field_do_nothing(self):
        window = self.window
        window.fill_both("62,5", "3")
        for key in ("Return", "KP_Enter", "Escape"):
            window.press_key(key)
        window.press_key("Tab")
        window.wait_focus("Button1")
        window.press_key("Escape")
        time.sleep(0.5)
        self.assertEqual(window.result_line(), "=")
        self.assertTrue(self.program.running())
        window.press_key("Return")
        window.wait_result("3 $ = 187,5 руб.")
        window.fill(1, "4")
        window.press_key("Tab")
        window.wait_focus("Button1")
        window.press_key("space")
        window.wait_result("4 $ = 250 руб.")


class Closing(WineTestCase):
    def test_every_way_of_closing_ends_with_exit_code_0(self):
        def finish(window):
            window.fill_both("abc", "")
            window.click("Завершить")

        def alt_f4(window):
            window.click_control(window.fields[0])
            window.wait_focus("Edit1")
            window.press_key("alt+F4")

        def close_message(window):
            self.desktop.probe("close", window.hwnd)

        def taskkill(window):
            # WM_CLOSE to every top-level window of the program, the hidden
            # ones included.
            self.desktop.wine("taskkill", "/im", os.path.basename(os.environ["RUBLEMER_WINDOWS_EXE"]))

        for way in (finish, alt_f4, close_message, taskkill):
            with self.subTest(way=way.__name__):
                program, window = self.open_window()
                way(window)
                self.assertEndsWith(program, 0)


class StartupFailure(WineTestCase):
    """A failure while the window is created: the box "Application Error"
    alone, owned by no window, then exit code 1 once it is closed."""

    CAPTION = "Application Error"

    def assertFailureBox(self, variable, message_pattern):
        exe = os.environ[variable]
        program = self.launch(exe=exe)

        def box():
            if not program.running():
                raise AssertionError(f"the program ended with code {program.proc.returncode} "
                                     f"without a box; its stderr:\n{program.stderr()}")
            boxes = [w for w in self.desktop.probe("windows", self.CAPTION) or []
                     if w["class"] == "#32770" and w["visible"]]
            return boxes[0] if boxes else None

        found = wait_until(box, START_TIMEOUT, "the failure box")
        controls = self.desktop.probe("controls", found["hwnd"])
        text = "\n".join(c["text"] for c in controls if c["class"].lower() != "button" and c["text"])
        self.assertRegex(text, failure_box_pattern(exe, message_pattern))
        self.assertEqual(found["owner"], 0, "the box is owned by no window")
        self.assertEqual([w for w in self.desktop.probe("windows", TITLE) or [] if w["visible"]], [],
                         "only the box is shown")
        time.sleep(0.5)
        self.assertTrue(program.running(), "the program waits for the box to be closed")
        ok = [c for c in controls if c["class"].lower() == "button"]
        self.assertEqual([c["text"] for c in ok], ["OK"])
        self.desktop.click(*centre(ok[0]["rect"]))
        self.assertEndsWith(program, 1)

    def test_missing_window_definition(self):
        self.assertFailureBox(*MISSING_WINDOW_DEFINITION)

    def test_photograph_cut_short(self):
        self.assertFailureBox(*PHOTOGRAPH_CUT_SHORT)


class WindowStates(WineTestCase):
    def test_a_start_asked_maximised_opens_maximised(self):
        _, window = self.open_window(show="/max")
        wait_until(lambda: window.state()["maximized"], ACTION_TIMEOUT, "the window maximised")

    def test_a_start_asked_minimised_starts_minimised_and_restores_with_the_focus_back(self):
        _, window = self.open_window(show="/min")
        wait_until(lambda: window.state()["minimized"], ACTION_TIMEOUT, "the window minimised")
        self.desktop.probe("show", window.hwnd, SW_RESTORE)
        wait_until(lambda: not window.state()["minimized"], ACTION_TIMEOUT, "the window restored")
        window.wait_focus("Edit1")

    def test_minimised_and_restored_the_focus_returns_to_the_control_that_held_it(self):
        _, window = self.open_window()
        window.fill(1, "3")
        self.desktop.probe("show", window.hwnd, SW_MINIMIZE)
        wait_until(lambda: window.state()["minimized"], ACTION_TIMEOUT, "the window minimised")
        self.desktop.probe("show", window.hwnd, SW_RESTORE)
        wait_until(lambda: not window.state()["minimized"], ACTION_TIMEOUT, "the window restored")
        window.wait_focus("Edit2")


class Picture(WineTestCase):
    """The photograph as the screen shows it: fitted into its control
    keeping its proportions and centred there (the definition's
    Proportional and Center), compared with the photograph decoded and
    scaled by ImageMagick, block by block (8 x 8 blocks of mean colour,
    which no two ways of scaling change much); the rest of the control shows
    the window's colour."""

    def test_the_photograph_is_drawn_in_its_place(self):
        _, window = self.open_window()
        # The picture's control: the one of neither the fields nor the
        # buttons nor a label, 113 x 89 at 96 dpi.
        pictures = [c for c in self.desktop.probe("controls", window.hwnd)
                    if c["hwnd"] not in window.names and not c["text"]
                    and c["rect"][2:] == [113, 89]]
        self.assertEqual(len(pictures), 1, f"one picture control, 113 x 89, among {pictures}")
        x, y, cw, ch = pictures[0]["rect"]
        photograph = os.environ["RUBLEMER_PHOTOGRAPH"]
        pw, ph = map(int, subprocess.run(["identify", "-format", "%w %h", photograph], capture_output=True,
                                         check=True, text=True, timeout=ACTION_TIMEOUT).stdout.split())
        # The proportional fit, its fractions dropped, centred.
        if pw * ch > ph * cw:
            w, h = cw, cw * ph // pw
        else:
            w, h = ch * pw // ph, ch
        x, y = x + (cw - w) // 2, y + (ch - h) // 2
        reference = subprocess.run(
            ["convert", photograph, "-resize", f"{w}x{h}!", "-depth", "8", "ppm:-"],
            capture_output=True, check=True, timeout=ACTION_TIMEOUT).stdout
        size, body = split_ppm(reference)
        expected = [[tuple(body[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)]
                    for r in range(h)]

        def blocks(rows):
            means = []
            for by in range(8):
                for bx in range(8):
                    cells = [rows[r][c] for r in range(by * h // 8, (by + 1) * h // 8)
                             for c in range(bx * w // 8, (bx + 1) * w // 8)]
                    means.append(tuple(sum(p[i] for p in cells) / len(cells) for i in range(3)))
            return means

        def drawn():
            shown = blocks(self.desktop.screen_pixels(x, y, w, h))
            worst = max(abs(a - b) for s, e in zip(shown, blocks(expected)) for a, b in zip(s, e))
            return worst if worst < 24 else None

        wait_until(drawn, ACTION_TIMEOUT, "the photograph drawn as decoded")
        # Above and below the photograph, the window's colour, as beside the control.
        colour = self.desktop.screen_pixels(pictures[0]["rect"][0] - 2, y, 1, 1)[0][0]
        top = pictures[0]["rect"][1]
        for row in range(top, y):
            self.assertEqual(set(self.desktop.screen_pixels(x, row, w, 1)[0]), {colour},
                             f"row {row - top} of the control shows the window's colour")
        for row in range(y + h, top + ch):
            self.assertEqual(set(self.desktop.screen_pixels(x, row, w, 1)[0]), {colour},
                             f"row {row - top} of the control shows the window's colour")


if __name__ == "__main__":
    unittest.main()
