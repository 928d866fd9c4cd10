"""The base of every end-to-end test case: one private Desktop for the test
class, one fresh run of Рублемер per test that asks for it."""

import os
import re
import unittest

from desktop import Desktop
from main_window import MainWindow


def program_path():
    return os.environ["RUBLEMER_EXE"]


# The program built with a damaged window definition, each named by the
# variable that gives its path, with the message its failure box gives.
MISSING_WINDOW_DEFINITION = ("RUBLEMER_WITHOUT_DEFINITION", r"Resource TForm1 not found\.")
PHOTOGRAPH_CUT_SHORT = ("RUBLEMER_WITH_CUT_PHOTOGRAPH",
                        r"Error reading Image1\.Picture\.Data: JPEG error #\d+\.")


def failure_box_pattern(exe, message_pattern):
    """The whole text of the box "Application Error" for a failure in exe
    whose message matches message_pattern: the failure's class, the module
    and the address, then the message."""
    return (r"^Exception \w+ in module " + re.escape(os.path.basename(exe)) +
            r" at [0-9A-Fa-f]+\.\r?\n" + message_pattern + r"\r?\n?$")


class DesktopTestCase(unittest.TestCase):
    WINDOW_MANAGER = True
    XFT_DPI = None  # the screen density that X resources announce, if any
    SCREEN = "1280x1024x24"  # Xvfb's screen: width x height x depth
    # The regional settings every run starts with, unless a test says otherwise.
    PROGRAM_ENV = {"LANG": "ru_RU.UTF-8"}

    @classmethod
    def make_desktop(cls):
        """The desktop the test class runs on: an X server by default."""
        return Desktop(window_manager=cls.WINDOW_MANAGER, xft_dpi=cls.XFT_DPI,
                       screen=cls.SCREEN)

    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.make_desktop()
        try:
            cls.desktop.start()
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def launch(self, env=None, unset=()):
        """Starts Рублемер; it is ended after the test if still running."""
        program = self.desktop.launch(program_path(), env={**self.PROGRAM_ENV, **(env or {})},
                                      unset=unset)
        self.addCleanup(program.stop)
        return program

    def open_window(self, env=None):
        """Starts Рублемер and waits until its window can be read and used."""
        program = self.launch(env)
        return program, MainWindow(self.desktop, program)

    def assertEndsWith(self, program, code, timeout=10.0):
        self.assertEqual(program.wait_exit(timeout), code,
                         f"exit code; the program's stderr:\n{program.stderr()}")
