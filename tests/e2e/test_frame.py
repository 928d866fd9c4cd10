"""The application frame on a real X server: title and icon, one window,
every way of closing it, signals, start-up failures and the regional
settings read again while the program runs."""

import os
import re
import signal
import socket
import time
import unittest

from desktop import ACTION_TIMEOUT, centre, find_all, fresh, wait_until
from e2e_case import (MISSING_WINDOW_DEFINITION, PHOTOGRAPH_CUT_SHORT, DesktopTestCase,
                      failure_box_pattern, program_path)
from main_window import TITLE, MainWindow, box_text, is_box


class Identity(DesktopTestCase):
    def test_one_window_titled_with_the_program_icon(self):
        program = self.launch()
        window = program.main_window()
        self.assertEqual(self.desktop.window_name(window), TITLE)
        self.assertIn((32, 32), self.desktop.icon_sizes(window))
        # Still one top-level window once start-up has settled.
        time.sleep(1.0)
        self.assertEqual(program.visible_windows(), [window])
        app = program.accessible()
        wait_until(lambda: app.childCount == 1, 5, "one window over AT-SPI")
        self.assertEqual(app[0].name, TITLE)


class Closing(DesktopTestCase):
    """Every way of closing the main window ends the program with code 0."""

    def shown(self):
        program = self.launch()
        return program, program.main_window()

    def test_alt_f4(self):
        program, window = self.shown()
        wait_until(lambda: self.desktop.active_window() == window, 10,
                   "the window manager to activate the window")
        self.desktop.key("alt+F4")
        # On a loaded machine openbox has now and then let the first Alt+F4
        # of a new session go by (seen in 2 of 3 runs of a fresh root beside
        # another build, never alone): a program still running after 5 s is
        # given the keys once more. A program that ignores them still fails.
        try:
            code = program.wait_exit(5.0)
        except AssertionError:
            self.desktop.key("alt+F4")
            code = program.wait_exit(10.0)
        self.assertEqual(code, 0, f"exit code; the program's stderr:\n{program.stderr()}")

    def test_close_request_from_the_window_manager(self):
        # What openbox sends for the close box: WM_DELETE_WINDOW.
        program, window = self.shown()
        self.desktop.send_close_request(window)
        self.assertEndsWith(program, 0)

    def test_close_through_the_window_manager(self):
        # What a taskbar's Close asks of the window manager.
        program, window = self.shown()
        self.desktop.send_close_request(window, through_window_manager=True)
        self.assertEndsWith(program, 0)

    def test_sigterm(self):
        program, _ = self.shown()
        program.proc.send_signal(signal.SIGTERM)
        self.assertEndsWith(program, 0)

    def test_sigterm_while_a_message_box_is_open(self):
        program, window = self.shown()
        main = MainWindow(self.desktop, program)
        main.click("Пересчет")
        main.wait_message_box()
        program.proc.send_signal(signal.SIGTERM)
        self.assertEndsWith(program, 0)


class ClosingWithoutWindowManager(DesktopTestCase):
    WINDOW_MANAGER = False

    def test_close_request(self):
        program = self.launch()
        window = program.main_window()
        self.desktop.send_close_request(window)
        self.assertEndsWith(program, 0)

    def test_sigterm(self):
        program = self.launch()
        program.main_window()
        program.proc.send_signal(signal.SIGTERM)
        self.assertEndsWith(program, 0)


class StartupFailure(DesktopTestCase):
    WINDOW_MANAGER = False

    def assertStartupFailureReported(self, program, message):
        self.assertEndsWith(program, 1, timeout=20)
        module = re.escape(os.path.basename(program_path()))
        self.assertRegex(program.stderr(),
                         r"^Exception EPlatformError in module " + module +
                         r" at [0-9A-F]+\.\r?\n" + re.escape(message) + r"\r?\n$",
                         "the start-up failure text on stderr")
        self.assertEqual(program.visible_windows(), [])

    def test_without_a_display(self):
        cases = {
            "no DISPLAY": ({}, ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"),
                           "Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set."),
            "a DISPLAY nobody serves": ({"DISPLAY": ":65001"}, ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"),
                                        "Cannot open display :65001."),
        }
        for case, (env, unset, message) in cases.items():
            with self.subTest(case):
                self.assertStartupFailureReported(self.launch(env=env, unset=unset), message)


class EightBitScreen(DesktopTestCase):
    """Qt cannot paint on a screen of 256 colours: start-up fails, naming the
    depth, instead of crashing in the first paint."""

    WINDOW_MANAGER = False
    SCREEN = "1024x768x8"

    def test_start_up_fails_with_a_message_naming_the_depth(self):
        program = self.launch()
        self.assertEndsWith(program, 1, timeout=20)
        module = re.escape(os.path.basename(program_path()))
        self.assertRegex(program.stderr(),
                         r"^Exception EPlatformError in module " + module + r" at [0-9A-F]+\.\r?\n"
                         r"Cannot draw on a screen of 8 bits per pixel: at least 16 are needed\.\r?\n$")
        self.assertEqual(program.visible_windows(), [])


class SignalsDuringStartUp(DesktopTestCase):
    """The session may end while start-up is still going on."""

    WINDOW_MANAGER = False

    def test_sigterm_while_start_up_waits_on_a_session_bus_that_never_answers(self):
        # A bus that takes the connection and says nothing holds start-up
        # for a while: it waits for the bus's answer before the window is
        # built, as the accessibility bridge would connect to it then.
        server = silent_bus(self)
        program = self.launch(env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + server.getsockname(),
                                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        connection, _ = server.accept()
        self.addCleanup(connection.close)
        time.sleep(0.5)
        self.assertTrue(program.running(), "start-up waits for the bus")
        self.assertEqual(program.visible_windows(), [])
        program.proc.send_signal(signal.SIGTERM)
        # The signal ends the program now, not once the wait is over.
        self.assertEndsWith(program, 0, timeout=4)


SILENT_BUS_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "silent_bus_leaks.supp")


def on_silent_bus(test, address):
    """The environment of a run on the bus at address, which never answers.
    In a sanitizer build, what Qt leaves of its own without a bus is
    suppressed; full stacks let the suppression see Qt's frames."""
    env = test.desktop.env
    return {"DBUS_SESSION_BUS_ADDRESS": address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "ASAN_OPTIONS": ":".join(filter(None, (env.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"))),
            "LSAN_OPTIONS": ":".join(filter(None, (env.get("LSAN_OPTIONS"),
                                                   f"suppressions={SILENT_BUS_LEAKS}")))}


def silent_bus(test, backlog=8):
    """A listening socket in the test's desktop that takes connections and
    never says a word, as a hung session bus does; closed after the test."""
    path = os.path.join(test.desktop.root, f"silent-bus-{time.monotonic_ns()}")
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    test.addCleanup(server.close)
    server.bind(path)
    server.listen(backlog)
    server.settimeout(20)
    return server


class SilentSessionBus(DesktopTestCase):
    """A session bus that never answers costs a few seconds and the
    accessibility of that run, never the window."""

    def test_the_window_comes_up_without_accessibility_and_one_line_says_why(self):
        server = silent_bus(self)
        address = "unix:path=" + server.getsockname()
        program = self.launch(env=on_silent_bus(self, address))
        connections = [server.accept()[0]]
        self.addCleanup(lambda: [c.close() for c in connections])
        # Five seconds of waiting for the bus, with room for a loaded machine.
        window = program.main_window(timeout=60)
        self.assertEqual(self.desktop.window_name(window), TITLE)
        self.assertEqual(program.stderr(),
                         f"The session bus {address} did not answer within 5 s: "
                         "accessibility is off for this run.\n")
        # Nothing more is asked of the bus, which would hold the program again.
        server.settimeout(1)
        with self.assertRaises(socket.timeout):
            connections.append(server.accept()[0])
        # Closing the window ends the program normally.
        self.desktop.send_close_request(window)
        self.assertEndsWith(program, 0)

    def test_a_bus_whose_queue_of_connections_is_full_is_as_silent(self):
        # A bus that has hung takes no connection: its queue fills, and a
        # queue of no length is full with one.
        server = silent_bus(self, backlog=0)
        queued = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(queued.close)
        queued.connect(server.getsockname())
        address = "unix:path=" + server.getsockname()
        program = self.launch(env=on_silent_bus(self, address))
        window = program.main_window(timeout=60)
        self.assertEqual(self.desktop.window_name(window), TITLE)
        self.assertEqual(program.stderr(),
                         f"The session bus {address} did not answer within 5 s: "
                         "accessibility is off for this run.\n")
        self.desktop.send_close_request(window)
        self.assertEndsWith(program, 0)


class StartupFailureBox(DesktopTestCase):
    """A failure while the window is created, with a display: the box
    "Application Error", then exit code 1."""

    def assertFailureBox(self, variable, message_pattern):
        exe = os.environ[variable]
        program = self.desktop.launch(exe, env=self.PROGRAM_ENV)
        self.addCleanup(program.stop)
        app = program.accessible()
        box = wait_until(lambda: [w for w in fresh(app) if w is not None and
                                  is_box(w)], 20, "the failure box")[0]
        self.assertEqual(box.name, "Application Error")
        self.assertRegex(box_text(box), failure_box_pattern(exe, message_pattern))
        self.assertEqual(len(program.visible_windows()), 1, "only the box is shown")
        self.assertTrue(program.running(), "the program waits for the box to be closed")
        buttons = find_all(box, "push button", "OK")
        self.assertEqual(len(buttons), 1)
        self.desktop.click(*centre(buttons[0]))
        self.assertEndsWith(program, 1)

    def test_missing_window_definition(self):
        self.assertFailureBox(*MISSING_WINDOW_DEFINITION)

    def test_photograph_cut_short(self):
        self.assertFailureBox(*PHOTOGRAPH_CUT_SHORT)


class RegionalSettingsAtStart(DesktopTestCase):
    """The decimal separator comes from the user's regional settings: the
    desktop's region setting when there is one, else the locale of the
    environment, whether or not the C library has that locale generated."""

    PROGRAM_ENV = {}
    CASES = [
        # environment, region setting, the field texts, the result line
        ({"LANG": "ru_RU.UTF-8"}, "", ("62,5", "3"), "3 $ = 187,5 руб."),
        ({"LANG": "en_US.UTF-8"}, "", ("62.5", "3"), "3 $ = 187.5 руб."),
        ({"LANG": "en_US.UTF-8", "LC_ALL": "de_DE.UTF-8"}, "", ("62,5", "3"), "3 $ = 187,5 руб."),
        ({"LANG": "C"}, "", ("62.5", "3"), "3 $ = 187.5 руб."),
        ({"LANG": "en_US.UTF-8"}, "ru_RU.UTF-8", ("62,5", "3"), "3 $ = 187,5 руб."),
        ({"LANG": "ru_RU.UTF-8"}, "en_US.UTF-8", ("62.5", "3"), "3 $ = 187.5 руб."),
    ]

    def test_separator_at_start(self):
        for env, region, (rate, price), line in self.CASES:
            with self.subTest(env=env, region=region):
                self.desktop.gsettings_set("org.gnome.system.locale", "region", region)
                program, window = self.open_window(env)
                window.fill_both(rate, price)
                window.click("Пересчет")
                window.wait_result(line)
                window.click("Завершить")
                self.assertEndsWith(program, 0)


class SettingsRefresh(DesktopTestCase):
    """The decimal separator follows the regional settings while the program
    runs; a result already shown keeps its form."""

    PROGRAM_ENV = {"LANG": "en_US.UTF-8"}

    def set_region(self, region):
        self.desktop.gsettings_set("org.gnome.system.locale", "region", region)

    def recalculate_until_refused(self, window):
        """Presses Пересчет until the program has taken the new regional
        setting, that is until it refuses the fields written with the
        separator of the old one; until then each press writes the same
        result line again. Returns the failure box."""
        deadline = time.monotonic() + ACTION_TIMEOUT
        while True:
            window.click("Пересчет")
            try:
                # Long enough for a box to show before the next press, which
                # could otherwise land on it.
                return wait_until(lambda: (window.message_boxes() or [None])[0], 2, "a failure box")
            except AssertionError:
                if time.monotonic() >= deadline:
                    raise AssertionError(f"the regional change had not reached the program "
                                         f"after {ACTION_TIMEOUT:.0f} s") from None

    def test_next_conversion_uses_the_new_separator(self):
        self.set_region("en_US.UTF-8")
        program = self.launch()
        window = MainWindow(self.desktop, program)
        window.fill_both("62.5", "3")
        window.click("Пересчет")
        window.wait_result("3 $ = 187.5 руб.")

        self.set_region("ru_RU.UTF-8")
        box = self.recalculate_until_refused(window)
        self.assertEqual(box_text(box), "'62.5' is not a valid floating point value.")
        window.close_box_with_ok(box)
        self.assertEqual(window.result_line(), "3 $ = 187.5 руб.")
        window.fill(0, "62,5")
        window.fill(1, "1,5")
        window.click("Пересчет")
        window.wait_result("1,5 $ = 93,75 руб.")

        self.set_region("en_US.UTF-8")
        box = self.recalculate_until_refused(window)
        self.assertEqual(box_text(box), "'62,5' is not a valid floating point value.")
        self.assertEqual(window.result_line(), "1,5 $ = 93,75 руб.")


if __name__ == "__main__":
    unittest.main()
