"""Рублемер started with little memory, its address space limited as
`ulimit -v` does: every start either shows a window that works or ends by
itself with exit code 1 and the start-up failure on standard error, never a
crash, an abort or a wait without end."""

import os
import re
import shlex
import unittest

from desktop import wait_until
from e2e_case import DesktopTestCase, program_path
from main_window import MainWindow

# From where the dynamic loader cannot map the libraries to where the
# program has room to spare, in steps small enough to meet each place in
# start-up that runs out.
LIMITS_MB = range(64, 161, 8)
# With too little memory for the libraries, the dynamic loader ends the
# process before any code of the program runs, with its own message and 127.
LOADER_FAILURE = "error while loading shared libraries"


@unittest.skipIf(os.environ.get("RUBLEMER_SANITIZED") or os.environ.get("RUBLEMER_EMULATED"),
                 "sanitizers and emulators reserve far more address space than any limit here")
class MemoryLimits(DesktopTestCase):
    def launch_limited(self, megabytes):
        wrapper = os.path.join(self.desktop.root, f"limited-{megabytes}")
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\nulimit -v {megabytes * 1024}\nexec {shlex.quote(program_path())}\n")
        os.chmod(wrapper, 0o700)
        program = self.desktop.launch(wrapper, env=self.PROGRAM_ENV)
        self.addCleanup(program.stop)
        return program

    def test_every_start_shows_a_working_window_or_ends_with_one_and_says_why(self):
        failure = re.compile(r"Exception \S+ in module " + re.escape(os.path.basename(program_path())) +
                             r" at [0-9A-F]+\.\r?\n[^\r\n]+\r?\n$")
        for megabytes in LIMITS_MB:
            with self.subTest(f"{megabytes} MB"):
                program = self.launch_limited(megabytes)
                # A failure ends the program within seconds of it; a loaded
                # machine may take longer to get there.
                outcome = wait_until(lambda: "ended" if not program.running() else
                                     "window" if program.visible_windows() else None,
                                     60, "a window or the end of the program")
                if outcome == "window":
                    # A conversion works, and the window closes as ever.
                    main = MainWindow(self.desktop, program)
                    main.fill_both("62,5", "3")
                    main.click("Пересчет")
                    main.wait_result("3 $ = 187,5 руб.")
                    self.desktop.send_close_request(main.x11_window)
                    self.assertEndsWith(program, 0)
                    continue
                code, stderr = program.proc.returncode, program.stderr()
                if code == 127 and LOADER_FAILURE in stderr:
                    continue
                self.assertEqual(code, 1, f"exit code; stderr:\n{stderr}")
                self.assertRegex(stderr, failure)
