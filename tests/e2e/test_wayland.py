"""Рублемер as a native Wayland client on a headless weston: its window
with its title and application id, a conversion and one failure box, all
driven over AT-SPI as assistive technology would (weston takes no injected
input).

A Wayland client cannot place its own windows, so the window's stored
position, which the X11 tests check, is the compositor's choice here."""

import re
import unittest

from desktop import ACTION_TIMEOUT, START_TIMEOUT, find_all, fresh, wait_until
from e2e_case import DesktopTestCase, program_path
from main_window import FIELD_LABELS, TITLE, box_buttons, box_text, is_box
from wayland_desktop import WaylandDesktop

APPLICATION_ID = "ru.rublemer.Rublemer"
# An xdg_toplevel object in WAYLAND_DEBUG's log, its number the group:
# libwayland-client 1.21 (Debian 12) writes "xdg_toplevel@7", 1.23 (Debian
# 13) "xdg_toplevel#7".
TOPLEVEL = r"xdg_toplevel[@#](\d+)"


class NativeWindow(DesktopTestCase):
    @classmethod
    def make_desktop(cls):
        return WaylandDesktop()

    def setUp(self):
        # WAYLAND_DEBUG makes Qt's Wayland client log every request it sends.
        self.program = self.desktop.launch(program_path(), env={
            "LANG": "ru_RU.UTF-8", "WAYLAND_DEBUG": "client"})
        self.addCleanup(self.program.stop)
        self.app = self.program.accessible()
        self.window = wait_until(self._main_window, START_TIMEOUT, "the main window over AT-SPI")

    def _main_window(self):
        windows = [w for w in fresh(self.app) if w is not None and
                   not is_box(w) and fresh(w).name == TITLE]
        return windows[0] if len(windows) == 1 else None

    def _boxes(self):
        return [w for w in fresh(self.app) if w is not None and is_box(w)]

    def _fields(self):
        import pyatspi
        fields = find_all(self.window, "text")
        self.assertEqual(len(fields), 2)
        return sorted(fields, key=lambda f: f.queryComponent().getExtents(
            pyatspi.WINDOW_COORDS).y)

    def _set_field(self, field, text):
        field.queryEditableText().setTextContents(text)
        wait_until(lambda: field.queryText().getText(0, -1) == text, ACTION_TIMEOUT,
                   f"the field to hold {text!r}")

    def _press(self, accessible):
        accessible.queryAction().doAction(0)

    def _result_line(self):
        labels = [a for a in find_all(self.window, "label") if a.name not in FIELD_LABELS]
        self.assertEqual(len(labels), 1)
        return fresh(labels[0]).name

    def test_the_window_is_a_wayland_toplevel_with_title_and_application_id(self):
        log = wait_until(lambda: re.search(TOPLEVEL, self.program.stderr()) and
                         self.program.stderr(), START_TIMEOUT, "the window's xdg_toplevel")
        self.assertRegex(log, TOPLEVEL + r'\.set_title\("Рублемер"\)')
        self.assertRegex(log, TOPLEVEL + r'\.set_app_id\("%s"\)' % re.escape(APPLICATION_ID))
        self.assertEqual(len(find_all(self.window, "push button")), 2)

    def test_converts_and_shows_one_box_for_a_failure(self):
        rate, price = self._fields()
        recalculate = find_all(self.window, "push button", "Пересчет")[0]
        self._set_field(rate, "62,5")
        self._set_field(price, "3")
        self._press(recalculate)
        wait_until(lambda: self._result_line() == "3 $ = 187,5 руб.", ACTION_TIMEOUT,
                   "the result line")

        self._set_field(rate, "abc")
        self._press(recalculate)
        box = wait_until(lambda: (self._boxes() or [None])[0], ACTION_TIMEOUT, "a message box")
        self.assertEqual(box.name, TITLE)
        self.assertEqual(box_text(box), "'abc' is not a valid floating point value.")
        self.assertEqual(box_buttons(box), ["OK"])
        self.assertEqual(len(self._boxes()), 1)
        # The box's toplevel has the main window's toplevel (the first one)
        # as its parent.
        toplevels = re.findall(r"xdg_surface[@#]\d+\.get_toplevel\(new id " + TOPLEVEL + r"\)",
                               self.program.stderr())
        parent = wait_until(lambda: re.search(TOPLEVEL + r"\.set_parent\(" + TOPLEVEL + r"\)",
                                              self.program.stderr()), ACTION_TIMEOUT,
                            "the box's toplevel to name its parent")
        self.assertEqual(parent.group(2), toplevels[0], "the parent is the main window")
        self.assertNotEqual(parent.group(1), toplevels[0])
        self.assertEqual(self._result_line(), "3 $ = 187,5 руб.")
        self._press(find_all(box, "push button", "OK")[0])
        wait_until(lambda: not self._boxes(), ACTION_TIMEOUT, "the box to close")
        self.assertTrue(self.program.running())

        self._set_field(rate, "2")
        self._press(recalculate)
        wait_until(lambda: self._result_line() == "3 $ = 6 руб.", ACTION_TIMEOUT,
                   "the result line after the box")
        self._press(find_all(self.window, "push button", "Завершить")[0])
        self.assertEqual(self.program.wait_exit(), 0, self.program.stderr()[-2000:])


if __name__ == "__main__":
    unittest.main()
