"""Рублемер's main window used as a user would: conversions with the mouse
and the keyboard, the failure box, focus order, layout and closing."""

import time
import unittest

import conversion_cases
from desktop import extents, find_all, has_state, wait_until
from e2e_case import DesktopTestCase
from main_window import TITLE, box_buttons, box_text

BAD_ABC = "'abc' is not a valid floating point value."


class Conversion(DesktopTestCase):
    def setUp(self):
        self.program, self.window = self.open_window()

    def test_starts_with_empty_fields_the_focus_in_the_rate_field_and_an_equals_sign(self):
        self.assertEqual([self.window.field_text(0), self.window.field_text(1)], ["", ""])
        self.assertEqual(self.window.focused_name(), "Edit1")
        self.assertEqual(self.window.result_line(), "=")

    def test_recalculate_with_the_mouse(self):
        self.window.fill_both("62,5", "3")
        self.window.click("Пересчет")
        self.window.wait_result("3 $ = 187,5 руб.")
        self.assertEqual([self.window.field_text(0), self.window.field_text(1)], ["62,5", "3"])
        # The click leaves the focus on the button; Tab from the price field
        # goes back to it, and Enter recalculates.
        self.window.wait_focus("Пересчет")
        self.window.fill(1, "4")
        self.window.press_key("Tab")
        self.window.wait_focus("Пересчет")
        self.window.press_key("Return")
        self.window.wait_result("4 $ = 250 руб.")

    def test_recalculate_with_tab_and_enter(self):
        self.window.fill_both("62,5", "3")
        self.window.press_key("Tab")
        self.window.wait_focus("Пересчет")
        self.window.press_key("Return")
        self.window.wait_result("3 $ = 187,5 руб.")

    def test_enter_in_a_field_and_escape_do_nothing(self):
        self.window.fill_both("62,5", "3")
        for key in ("Return", "KP_Enter", "Escape"):
            self.window.press_key(key)
        self.window.press_key("Tab")
        self.window.wait_focus("Пересчет")
        self.window.press_key("Escape")
        time.sleep(0.5)
        self.assertEqual(self.window.result_line(), "=")
        self.assertTrue(self.program.running())

    def test_a_rate_not_above_zero_asks_for_another(self):
        self.window.fill_both("0", "3")
        self.window.click("Пересчет")
        self.window.wait_result("Введите другой курс")

    def test_result_line_fits_its_text_with_the_left_edge_fixed(self):
        label = self.window.result_label()
        boxes = []
        for rate, price, line in [("1", "1", "1 $ = 1 руб."),
                                  ("62,5", "3", "3 $ = 187,5 руб."),
                                  ("0", "3", "Введите другой курс")]:
            self.window.fill_both(rate, price)
            self.window.click("Пересчет")
            self.window.wait_result(line)
            boxes.append(self.window.position(label))
        self.assertEqual({(x, y, h) for x, y, _, h in boxes}, {(80, 200, 13)})
        widths = [w for _, _, w, _ in boxes]
        self.assertEqual(widths, sorted(set(widths)), "each longer line is wider")


class FailureBox(DesktopTestCase):
    def setUp(self):
        self.program, self.window = self.open_window()

    def test_a_bad_field_gives_exactly_one_box_and_keeps_the_result_line(self):
        window = self.window
        window.fill_both("62,5", "3")
        window.click("Пересчет")
        window.wait_result("3 $ = 187,5 руб.")
        window.fill(0, "abc")
        window.click("Пересчет")
        box = window.wait_message_box()
        self.assertEqual(box.name, TITLE)
        self.assertEqual(box_text(box), BAD_ABC)
        self.assertEqual(box_buttons(box), ["OK"])
        self.assertEqual(len(self.program.visible_windows()), 2)
        # The main window takes no clicks while the box is open.
        window.click("Пересчет")
        window.click("Завершить")
        time.sleep(0.5)
        self.assertTrue(self.program.running())
        self.assertEqual(len(window.message_boxes()), 1)
        self.assertEqual(len(self.program.visible_windows()), 2)
        self.assertEqual(window.result_line(), "3 $ = 187,5 руб.")
        self.assertEqual(window.field_text(0), "abc")
        # OK closes it; the window is usable again, the focus back on the button.
        self.desktop.key("Return")
        window.wait_no_message_box()
        wait_until(window.is_active, 10, "the main window to be active again")
        window.wait_focus("Пересчет")
        self.assertEqual(window.result_line(), "3 $ = 187,5 руб.")
        window.fill(0, "2")
        window.click("Пересчет")
        window.wait_result("3 $ = 6 руб.")

    def test_finish_ends_at_once_whatever_the_fields_hold(self):
        self.window.fill_both("abc", "")
        self.window.click("Завершить")
        self.assertEndsWith(self.program, 0)


class _ConversionTableCase(DesktopTestCase):
    """Every case of the table that each platform's end-to-end tests type
    (conversion_cases.json), as a user types and clicks them."""

    def run_table(self, separator, env):
        _, window = self.open_window(env)
        conversion_cases.type_every_case(self, window, separator)


class ConversionTable(_ConversionTableCase):
    def test_with_a_comma(self):
        self.run_table(",", {"LANG": "ru_RU.UTF-8"})


class ConversionTableWithAFullStop(_ConversionTableCase):
    """A test group of its own, so that it runs beside the comma's."""

    def test_with_a_full_stop(self):
        self.run_table(".", {"LANG": "en_US.UTF-8"})


class FailureBoxAsAWindow(DesktopTestCase):
    """The failure box under a real window manager: transient for the main
    window, closed but never minimised or maximised, on the screen whatever
    the length of its message."""

    def setUp(self):
        self.program, self.window = self.open_window()

    def open_box(self, rate):
        if len(rate) > 100:  # as pasted: typing it would take minutes
            self.window.fields()[0].queryEditableText().setTextContents(rate)
            wait_until(lambda: len(self.window.field_text(0)) == len(rate), 10, "the pasted text")
        else:
            self.window.fill(0, rate)
        self.window.click("Пересчет")
        box = self.window.wait_message_box()
        windows = wait_until(lambda: [w for w in self.program.visible_windows()
                                      if w != self.window.x11_window], 10, "the box's X window")
        self.assertEqual(len(windows), 1)
        return box, windows[0]

    def x_property(self, window, name):
        return self.desktop.run(["xprop", "-id", str(window), name]).stdout

    def test_the_box_is_transient_for_the_main_window_and_never_minimised_alone(self):
        box, x11_box = self.open_box("abc")
        transient = self.x_property(x11_box, "WM_TRANSIENT_FOR")
        self.assertRegex(transient, r"window id # 0x[0-9a-f]+")
        self.assertEqual(int(transient.split("#")[1].strip(), 16), self.window.x11_window,
                         "WM_TRANSIENT_FOR names the main window")
        # Its hints ask for moving and closing only (_MOTIF_WM_HINTS: flags,
        # functions, decorations; functions 8 minimise, 16 maximise).
        hints = self.x_property(x11_box, "_MOTIF_WM_HINTS").split("=")[1].split(",")
        functions, decorations = int(hints[1], 16), int(hints[2], 16)
        self.assertEqual(functions & (1 | 8 | 16), 0, f"functions {functions:#x}")
        self.assertEqual(decorations & (1 | 0x20 | 0x40), 0, f"decorations {decorations:#x}")
        actions = wait_until(lambda: self.x_property(x11_box, "_NET_WM_ALLOWED_ACTIONS"), 10,
                             "the allowed actions")
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                       "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, actions)
        # openbox offers every dialog its minimise action whatever the hints
        # say: the box then goes down with the main window, never alone, and
        # comes back with it, still the active one.
        self.desktop.xdotool("windowminimize", "--sync", str(x11_box))
        wait_until(lambda: not self.program.visible_windows(), 10,
                   "the main window to go down with the box")
        self.desktop.xdotool("windowactivate", str(self.window.x11_window))
        wait_until(lambda: sorted(self.program.visible_windows()) ==
                   sorted([self.window.x11_window, x11_box]), 10, "both windows back")
        wait_until(lambda: self.desktop.active_window() == x11_box, 10, "the box to be active")
        # Closing it through the window manager is its OK.
        self.desktop.send_close_request(x11_box, through_window_manager=True)
        self.window.wait_no_message_box()
        wait_until(self.window.is_active, 10, "the main window to be active again")
        self.window.wait_focus("Пересчет")
        self.assertTrue(self.program.running())

    def test_a_box_for_a_long_text_stays_on_the_screen_with_its_ok_button(self):
        screen = (0, 0, 1280, 1024)
        for text in ("1234567 " * 12500, "7" * 20000):
            with self.subTest(length=len(text), blanks=" " in text):
                box, x11_box = self.open_box(text)
                x, y, w, h = self.desktop.frame_geometry(x11_box)
                self.assertTrue(x >= 0 and y >= 0 and x + w <= screen[2] and y + h <= screen[3],
                                f"the box {(x, y, w, h)} lies on the screen")
                areas = find_all(box, "text")
                self.assertEqual(len(areas), 1, "the message is in a text area")
                message = f"'{text}' is not a valid floating point value."
                self.assertEqual(areas[0].queryText().getText(0, -1).replace("\n", ""), message)
                # A screen reader reads an alert's labels, else its description.
                self.assertEqual(box.description, message)
                ok = find_all(box, "push button", "OK")[0]
                ox, oy, ow, oh = extents(ok)
                self.assertTrue(x <= ox and ox + ow <= x + w and y <= oy and oy + oh <= y + h,
                                "the OK button lies inside the box")
                self.window.close_box_with_ok(box)


class MenusAndTheResultLine(DesktopTestCase):
    """The fields' context menu from the keyboard, and the result line
    selected with the mouse without taking the focus."""

    def setUp(self):
        self.program, self.window = self.open_window()

    def popups(self):
        return [w for w in self.program.visible_windows() if w != self.window.x11_window]

    def test_shift_f10_opens_the_focused_fields_menu_as_the_menu_key_does(self):
        for field, name in ((0, "Edit1"), (1, "Edit2")):
            self.window.fill(field, "12")
            for keys in ("shift+F10", "Menu"):
                with self.subTest(field=name, keys=keys):
                    self.window.press_key(keys)
                    wait_until(lambda: len(self.popups()) == 1, 10, f"the menu after {keys}")
                    self.window.press_key("Escape")
                    wait_until(lambda: not self.popups(), 10, "the menu to close")
                    self.window.wait_focus(name)
        self.desktop.type_text("3")
        wait_until(lambda: self.window.field_text(1) == "123", 10, "typing to reach the field")

    def test_the_result_line_is_selected_into_the_primary_selection_and_keeps_no_focus(self):
        self.window.fill_both("62,5", "3")
        self.window.click("Пересчет")
        self.window.wait_result("3 $ = 187,5 руб.")
        self.window.wait_focus("Пересчет")
        x, y, w, h = extents(self.window.result_label())
        self.desktop.drag((x + 1, y + h // 2), (x + w + 10, y + h // 2))
        wait_until(lambda: self.desktop.primary_selection() == "3 $ = 187,5 руб.", 10,
                   f"the result line as the primary selection "
                   f"(it is {self.desktop.primary_selection()!r})")
        self.window.wait_focus("Пересчет")
        # Its context menu opens over it and the focus stays where it was.
        self.desktop.xdotool("mousemove", str(x + 2), str(y + h // 2), "click", "3")
        wait_until(lambda: len(self.popups()) == 1, 10, "the result line's menu")
        self.window.press_key("Escape")
        wait_until(lambda: not self.popups(), 10, "the menu to close")
        self.window.wait_focus("Пересчет")
        # Keys still go to the focused button.
        self.window.fill(1, "4")
        self.window.press_key("Tab")
        self.window.wait_focus("Пересчет")
        self.window.press_key("Return")
        self.window.wait_result("4 $ = 250 руб.")


class Focus(DesktopTestCase):
    ORDER = ["Edit1", "Edit2", "Пересчет", "Завершить"]

    def setUp(self):
        self.program, self.window = self.open_window()
        self.window.wait_focus("Edit1")

    def walk_focus(self, key, expected):
        for name in expected:
            self.window.press_key(key)
            self.window.wait_focus(name)

    def test_tab_goes_round_in_tab_order(self):
        self.walk_focus("Tab", self.ORDER[1:] + self.ORDER[:2])

    def test_shift_tab_goes_round_backwards(self):
        self.walk_focus("shift+Tab", list(reversed(self.ORDER)) + ["Завершить"])

    def test_arrows_move_between_buttons_and_wrap(self):
        self.walk_focus("Tab", ["Edit2", "Пересчет", "Завершить"])
        self.walk_focus("Right", ["Edit1"])
        self.walk_focus("Tab", ["Edit2", "Пересчет"])
        self.walk_focus("Left", ["Edit2"])

    def test_tab_into_a_field_selects_its_text(self):
        self.window.fill(0, "62,5")
        self.walk_focus("Tab", ["Edit2", "Пересчет", "Завершить", "Edit1"])
        self.desktop.type_text("7")
        wait_until(lambda: self.window.field_text(0) == "7", 10, "typing to replace the text")

    def test_enter_on_finish_ends_the_program(self):
        self.walk_focus("shift+Tab", ["Завершить"])
        self.window.press_key("Return")
        self.assertEndsWith(self.program, 0)


class Layout(DesktopTestCase):
    def test_controls_lie_where_the_window_definition_puts_them(self):
        program, window = self.open_window()
        expected = {
            "Label1": (window.label("Курс"), (32, 40, None, 13)),
            "Label2": (window.label("Цена"), (32, 80, None, 13)),
            "Edit1": (window.fields()[0], (64, 40, 121, 21)),
            "Edit2": (window.fields()[1], (64, 80, 121, 21)),
            "Button1": (window.button("Пересчет"), (24, 136, 97, 33)),
            "Button2": (window.button("Завершить"), (152, 136, 97, 33)),
            "Label3": (window.result_label(), (80, 200, None, 13)),
            "Image1": (window.picture(), (232, 24, 113, 89)),
        }
        for name, (control, box) in expected.items():
            with self.subTest(name):
                actual = window.position(control)
                self.assertEqual([a for a, e in zip(actual, box) if e is not None],
                                 [e for e in box if e is not None])

    def test_window_opens_at_its_stored_place_and_size(self):
        program, window = self.open_window()
        self.assertEqual(self.desktop.frame_geometry(window.x11_window), (414, 161, 427, 317))


class SmallScreen(DesktopTestCase):
    """On a screen too small for the window's stored place the window is
    moved the least that brings its whole frame onto the screen, and a
    failure box stays on the screen with its OK button whatever room its
    message's line breaks and tabs take."""

    SCREEN = "640x480x24"
    AREA = (0, 0, 640, 480)

    def assertOnTheScreen(self, rect, what):
        x, y, w, h = rect
        left, top, width, height = self.AREA
        self.assertTrue(x >= left and y >= top and x + w <= left + width and y + h <= top + height,
                        f"{what} {rect} lies on the screen {self.AREA}")

    def test_the_window_moves_left_until_its_whole_frame_is_on_the_screen(self):
        program, window = self.open_window()
        # 414 + 427 would reach 201 pixels beyond the right edge; 161 + 317 fits.
        self.assertEqual(self.desktop.frame_geometry(window.x11_window), (213, 161, 427, 317))
        window.fill_both("62,5", "3")
        window.click("Пересчет")
        window.wait_result("3 $ = 187,5 руб.")

    def test_a_box_of_many_lines_or_tabs_stays_on_the_screen_with_its_ok_button(self):
        program, window = self.open_window()
        for name, text in (("U+2029", "x\u2029" * 60), ("U+2028", "x\u2028" * 60),
                           ("CR", "x\r" * 60), ("tabs", "\t" * 2000)):
            with self.subTest(name):
                window.fields()[0].queryEditableText().setTextContents(text)
                wait_until(lambda: len(window.field_text(0)) == len(text), 10, "the pasted text")
                window.click("Пересчет")
                box = window.wait_message_box()
                x11_box = wait_until(lambda: [w for w in program.visible_windows()
                                              if w != window.x11_window], 10, "the box's X window")[0]
                frame = self.desktop.frame_geometry(x11_box)
                ok = extents(find_all(box, "push button", "OK")[0])
                window.close_box_with_ok(box)
                self.assertOnTheScreen(frame, "the box")
                self.assertOnTheScreen(ok, "its OK button")


class LayoutAtNearlyDefaultDensity(Layout):
    """At 102 dots per inch the stored font is the platform's default font
    for the screen, so nothing is scaled."""

    XFT_DPI = 102


def mul_div(number, numerator, denominator):
    """number * numerator / denominator, rounded half away from zero."""
    return (2 * number * numerator + denominator) // (2 * denominator)


class LayoutAtHighDensity(DesktopTestCase):
    """At 120 dots per inch the window font grows and the layout is scaled
    edge by edge by the measured text height T over the stored 13."""

    XFT_DPI = 120
    STORED = {  # left, top, width, height; None where the control sizes itself
        "Label1": (32, 40, None, None), "Label2": (32, 80, None, None),
        "Label3": (80, 200, None, None), "Image1": (232, 24, 113, 89),
        "Edit1": (64, 40, 121, None), "Edit2": (64, 80, 121, None),
        "Button1": (24, 136, 97, 33), "Button2": (152, 136, 97, 33),
    }

    @staticmethod
    def scaled(box, t, limit=None):
        left, top, width, height = box
        new_left, new_top = mul_div(left, t, 13), mul_div(top, t, 13)
        new_width = None if width is None else mul_div(left + width, t, 13) - new_left
        new_height = None if height is None else mul_div(top + height, t, 13) - new_top
        if limit:
            new_width, new_height = min(new_width, limit), min(new_height, limit)
        return (new_left, new_top, new_width, new_height)

    def setUp(self):
        self.program, self.window = self.open_window()
        w = self.window
        self.controls = {
            "Label1": w.label("Курс"), "Label2": w.label("Цена"), "Label3": w.result_label(),
            "Image1": w.picture(), "Edit1": w.fields()[0], "Edit2": w.fields()[1],
            "Button1": w.button("Пересчет"), "Button2": w.button("Завершить"),
        }
        self.actual = {name: w.position(c) for name, c in self.controls.items()}

    def explains(self, t):
        for name, box in self.STORED.items():
            expected = self.scaled(box, t, 200 if name == "Image1" else None)
            if any(e is not None and e != a for e, a in zip(expected, self.actual[name])):
                return False
        return True

    def text_height(self):
        heights = [t for t in range(10, 60) if self.explains(t)]
        self.assertEqual(len(heights), 1, f"one text height should explain {self.actual}")
        return heights[0]

    def test_every_control_is_scaled_by_one_text_height(self):
        self.assertGreater(self.text_height(), 13)

    def test_labels_and_fields_follow_the_same_font_height(self):
        t = self.text_height()
        for name in ("Label1", "Label2", "Label3"):
            with self.subTest(name):
                self.assertEqual(self.actual[name][3], t, "a label is one line of the font high")
        for name in ("Edit1", "Edit2"):
            with self.subTest(name):
                self.assertEqual(self.actual[name][3], t + 8, "a field is its font's line plus 8")

    def test_window_keeps_its_size_and_scrolls_to_the_picture(self):
        self.assertEqual(self.desktop.frame_geometry(self.window.x11_window),
                         (414, 161, 427, 317))
        import pyatspi
        bars = [b for b in find_all(self.window.window, "scroll bar")
                if has_state(b, pyatspi.STATE_SHOWING)]
        horizontal = [b for b in bars if extents(b)[2] > extents(b)[3]]
        # The scaled picture ends further right than at 96 ppi; a horizontal
        # bar shows exactly when the client area is narrower than that.
        client_width = self.desktop.geometry(self.window.x11_window)[2]
        right_most = max(x + w for x, y, w, h in self.actual.values())
        self.assertGreater(right_most, 345)
        self.assertEqual(len(horizontal), 1 if client_width < right_most else 0,
                         f"client width {client_width}, controls reach {right_most}")


class SixteenBitScreen(DesktopTestCase):
    """On a screen of 65536 colours the window works as on any other.
    (Qt 6.4 Widgets programs cannot draw on 8-bit X screens at all.)"""

    SCREEN = "1024x768x16"

    def test_window_paints_converts_and_closes(self):
        program, window = self.open_window()
        self.assertEqual(window.position(window.picture()), (232, 24, 113, 89))
        window.fill_both("62,5", "3")
        window.click("Пересчет")
        window.wait_result("3 $ = 187,5 руб.")
        # Covering and uncovering the window paints the picture again.
        self.desktop.xdotool("windowminimize", "--sync", str(window.x11_window))
        self.desktop.xdotool("windowactivate", "--sync", str(window.x11_window))
        window.wait_focus("Пересчет")
        window.click("Завершить")
        self.assertEndsWith(program, 0)


class WindowStates(DesktopTestCase):
    """Resizing, maximising and minimising move no control; scroll bars come
    and go with the room the controls need."""

    def setUp(self):
        self.program, self.window = self.open_window()
        self.x11 = self.window.x11_window

    def positions(self):
        controls = [self.window.button("Пересчет"), self.window.button("Завершить"),
                    self.window.result_label(), *self.window.fields()]
        return [self.window.position(c) for c in controls]

    def scroll_bars(self):
        import pyatspi
        return [b for b in find_all(self.window.window, "scroll bar")
                if has_state(b, pyatspi.STATE_SHOWING)]

    def resize(self, width, height):
        self.desktop.xdotool("windowsize", str(self.x11), str(width), str(height))
        wait_until(lambda: self.desktop.geometry(self.x11)[2:] == (width, height), 10,
                   f"the client area to become {width}x{height}")

    def test_a_small_window_shows_scroll_bars_and_a_large_one_none(self):
        self.assertEqual(self.scroll_bars(), [])
        self.resize(200, 120)
        wait_until(lambda: len(self.scroll_bars()) == 2, 10, "two scroll bars")
        self.resize(600, 400)
        wait_until(lambda: not self.scroll_bars(), 10, "the scroll bars to go")

    def test_maximising_shows_more_window_colour_with_the_controls_in_place(self):
        before = self.positions()
        self.desktop.maximize(self.x11)
        wait_until(lambda: self.desktop.geometry(self.x11)[2] > 1000, 10,
                   "the window to be maximised")
        wait_until(lambda: self.positions() == before, 10, "the controls to stay in place")
        _, _, width, height = self.desktop.geometry(self.x11)
        corner = self.desktop.pixels(self.x11, width - 20, height - 20, 10, 10)
        self.assertEqual({p for row in corner for p in row}, {(192, 220, 192)})
        self.assertEqual(self.scroll_bars(), [])

    def test_restoring_after_minimising_gives_the_focus_back(self):
        self.window.press_key("Tab")
        self.window.wait_focus("Edit2")
        self.desktop.xdotool("windowminimize", "--sync", str(self.x11))
        wait_until(lambda: not self.program.visible_windows(), 10, "the window to be hidden")
        self.desktop.xdotool("windowactivate", "--sync", str(self.x11))
        wait_until(lambda: self.program.visible_windows() == [self.x11], 10,
                   "the window to be shown again")
        self.window.wait_focus("Edit2")
        self.assertTrue(self.window.is_active())


if __name__ == "__main__":
    unittest.main()
