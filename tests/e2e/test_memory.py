"""Рублемер started with little memory, its address space limited as
`ulimit -v` does, with the default stack limit and with a large one
(`ulimit -s`, which glibc gives every new thread as its stack): every start
either shows a window that works or ends by itself with exit code 1 and the
start-up failure on standard error, never a crash, an abort or a wait
without end. Across each sweep, some limits reach the window and some the
failure, so that the sweep meets both sides of every place that runs out."""

import html
import os
import re
import shlex
import unittest

from desktop import wait_until
from e2e_case import DesktopTestCase, program_path
from main_window import MainWindow

# With too little memory for the libraries, the dynamic loader ends the
# process before any code of the program runs, with its own message and 127:
# a library it cannot map, or its own data of them it has no room for.
LOADER_FAILURE = re.compile(r"^[^\n]*(: error while loading shared libraries: |Fatal glibc error: |"
                            r"cannot allocate TLS data structures for initial thread)")

# Fontconfig that cannot map a cache file for want of memory takes it for
# invalid, scans the fonts again and writes the cache anew, empty or partial
# when memory runs out on the way: as root, the system's cache, which every
# other program then reads. Each limited start has a configuration whose
# first cache folder is its own, where fontconfig writes, and which reads
# the system's caches through the system's configuration.
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>{cache}</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
</fontconfig>
"""


@unittest.skipIf(os.environ.get("RUBLEMER_SANITIZED") or os.environ.get("RUBLEMER_EMULATED"),
                 "sanitizers and emulators reserve far more address space than any limit here")
@unittest.skipIf(os.environ.get("RUBLEMER_CROSS_BUILT"),
                 "the sweeps' limits are those of the program built for this machine")
class MemoryLimits(DesktopTestCase):
    # dconf's backend, a GNOME desktop's own, starts the most threads when
    # GNOME's setting is read: GLib's worker, dconf's worker and GDBus's.
    PROGRAM_ENV = {**DesktopTestCase.PROGRAM_ENV, "GSETTINGS_BACKEND": "dconf"}
    # The stack limit in KiB, None for the default (8 MiB here).
    STACK_KB = None
    # From where the dynamic loader cannot map the libraries to where the
    # program has room to spare, in steps small enough to meet each place in
    # start-up that runs out.
    LIMITS_MB = range(64, 161, 2)

    def private_font_configuration(self, megabytes):
        """A fontconfig configuration that writes caches in a folder of the
        start's own: none of one start is read by the next."""
        folder = os.path.join(self.desktop.root, f"fonts-{megabytes}")
        os.mkdir(folder)
        cache = os.path.join(folder, "cache")
        configuration = os.path.join(folder, "fonts.conf")
        with open(configuration, "w") as f:
            f.write(FONTS_CONF.format(cache=html.escape(cache)))
        return configuration

    def launch_limited(self, megabytes):
        wrapper = os.path.join(self.desktop.root, f"limited-{megabytes}")
        stack = f"ulimit -s {self.STACK_KB}\n" if self.STACK_KB else ""
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\n{stack}ulimit -v {megabytes * 1024}\n"
                    f"exec {shlex.quote(program_path())}\n")
        os.chmod(wrapper, 0o700)
        env = {**self.PROGRAM_ENV, "FONTCONFIG_FILE": self.private_font_configuration(megabytes)}
        program = self.desktop.launch(wrapper, env=env)
        self.addCleanup(program.stop)
        return program

    def assertEndedWithTheFailure(self, program):
        failure = re.compile(r"Exception \S+ in module " + re.escape(os.path.basename(program_path())) +
                             r" at [0-9A-F]+\.\r?\n[^\r\n]+\r?\n$")
        stderr = program.stderr()
        self.assertEqual(program.wait_exit(), 1, f"exit code; stderr:\n{stderr}")
        self.assertRegex(stderr, failure)

    def outcome(self, megabytes):
        """What one start came to: "window", "failure" or "loader"."""
        program = self.launch_limited(megabytes)
        # A failure ends the program within seconds of it; a loaded
        # machine may take longer to get there.
        shown = wait_until(lambda: "ended" if not program.running() else
                           "window" if program.visible_windows() else None,
                           60, "a window or the end of the program")
        if shown == "window":
            try:
                # A conversion works, and the window closes as ever.
                main = MainWindow(self.desktop, program)
                main.fill_both("62,5", "3")
                main.click("Пересчет")
                main.wait_result("3 $ = 187,5 руб.")
                self.desktop.send_close_request(main.x11_window)
            except Exception:
                # A thread that could not start once the window was up ends
                # the program as a failure at start-up does.
                if program.running():
                    raise
                self.assertEndedWithTheFailure(program)
                return "failure"
            self.assertEndsWith(program, 0)
            # GLib says nothing: GNOME's setting is read, or the program
            # says why not.
            self.assertNotIn("GLib", program.stderr())
            return "window"
        if program.wait_exit() == 127 and LOADER_FAILURE.search(program.stderr()):
            return "loader"
        self.assertEndedWithTheFailure(program)
        return "failure"

    def test_every_start_shows_a_working_window_or_ends_with_one_and_says_why(self):
        outcomes = {}
        for megabytes in self.LIMITS_MB:
            with self.subTest(f"{megabytes} MB"):
                outcomes[megabytes] = self.outcome(megabytes)
        seen = set(outcomes.values())
        self.assertIn("window", seen, outcomes)
        self.assertIn("failure", seen, outcomes)


class MemoryLimitsWithLargeStacks(MemoryLimits):
    """A stack limit of 64 MiB: each of the program's threads, and each
    that Qt and GLib start, takes that much of the address space."""
    STACK_KB = 65536
    LIMITS_MB = range(192, 737, 32)

