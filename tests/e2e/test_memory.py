"""Рублемер started with little memory, its address space limited as
`ulimit -v` does, with Debian's default stack limit and with a large one
(`ulimit -s`, which glibc gives every new thread as its stack): every start
either shows a window that works or ends by itself with exit code 1 and the
start-up failure on standard error, never a crash, an abort or a wait
without end.

Before each step that it cannot survive without the memory, the program
reserves the room the step needs and gives it back (a room check); a
refused reservation is its failure, or (GNOME's setting) a step it does
without. The room each check asks for is worked out here from the stack
size, as the program's arithmetic should give it, and each start's checks
are seen from outside (room_log.c, preloaded): the address space mapped
at each and whether the reservation was made. So the outcome of every
limit, and the limits where the outcomes change, are known before the
start and compared with what it came to; and once a limit gives a window,
every larger limit gives one too."""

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


# The room checks in the order start-up makes them: the name, the bytes the
# check must reserve for a stack size (the default stack of new threads,
# and its guard page), the message of the failure when it is refused, if it
# is one.
PAGE = os.sysconf("SC_PAGE_SIZE")
MIB = 1 << 20


def thread_room(stack):
    return stack + PAGE


CHECKS = (
    # The libraries' initialisers and the program's own before main.
    ("before main", lambda stack: 4 * MIB, "Not enough memory to start"),
    # Qt's two threads (the X server's reader and the session bus's) with
    # 8 MiB beside, and the window's 8 MiB.
    ("the application object", lambda stack: 2 * thread_room(stack) + 8 * MIB + 8 * MIB,
     "Not enough memory to start"),
    ("showing the window", lambda stack: 8 * MIB, "Not enough memory to show the window"),
    # GIO's threads (GLib's worker, dconf's, GDBus's, and on Debian 13 the
    # spawner of GLib's pools) with 8 MiB beside.
    ("GNOME's setting", lambda stack: 4 * thread_room(stack) + 8 * MIB, None),
)
# After a failure, the failure box's room is checked (and, with no room for
# the main window, not there either).
BOX_CHECK = ("the failure box", lambda stack: 16 * MIB, None)
WITHOUT_GNOME = "Not enough memory to read GNOME's regional settings"


def changes(outcomes):
    """Where the outcomes of a sweep change: each limit whose outcome
    differs from the one before, with that outcome."""
    found, last = [], None
    for megabytes, outcome in sorted(outcomes.items()):
        if outcome != last:
            found.append((megabytes, outcome))
        last = outcome
    return found


@unittest.skipIf(os.environ.get("RUBLEMER_SANITIZED") or os.environ.get("RUBLEMER_EMULATED"),
                 "sanitizers and emulators reserve far more address space than any limit here")
@unittest.skipIf(os.environ.get("RUBLEMER_CROSS_BUILT"),
                 "the sweeps' limits are those of the program built for this machine")
class MemoryLimits(DesktopTestCase):
    # dconf's backend, a GNOME desktop's own, starts the most threads when
    # GNOME's setting is read: GLib's worker, dconf's worker and GDBus's
    # (and GLib's pools' spawner, "pool-spawner", on Debian 13).
    PROGRAM_ENV = {**DesktopTestCase.PROGRAM_ENV, "GSETTINGS_BACKEND": "dconf"}
    # The stack limit in KiB: Debian's default, 8 MiB.
    STACK_KB = 8192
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
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\nulimit -s {self.STACK_KB}\nulimit -v {megabytes * 1024}\n"
                    f"exec {shlex.quote(program_path())}\n")
        os.chmod(wrapper, 0o700)
        room_log = os.path.join(self.desktop.root, f"rooms-{megabytes}")
        env = {**self.PROGRAM_ENV, "FONTCONFIG_FILE": self.private_font_configuration(megabytes),
               "RUBLEMER_ROOM_LOG": room_log, "LD_PRELOAD": os.environ["RUBLEMER_ROOM_LOG_LIBRARY"]}
        program = self.desktop.launch(wrapper, env=env)
        self.addCleanup(program.stop)
        return program, room_log

    @staticmethod
    def room_checks(room_log):
        """The checks the start made: (bytes mapped before and after,
        bytes asked, made)."""
        try:
            with open(room_log) as f:
                return [((int(before), int(after)), int(asked), made == "1")
                        for before, after, asked, made in map(str.split, f)]
        except FileNotFoundError:
            return []

    def foreseen(self, megabytes, checks):
        """What the start should come to by the room checks' arithmetic,
        from the address space mapped at each check the start made: the
        outcome, and the checks taken for which ones."""
        limit, stack = megabytes * MIB, self.STACK_KB * 1024
        if not checks:
            return "loader", []
        named = []
        expected = list(CHECKS)
        for mapped, _, made in checks:
            if not expected:
                break
            name, room, message = expected.pop(0)
            fits = {m + room(stack) <= limit for m in mapped}
            # Another thread that mapped or unmapped while the check was
            # made leaves it to the check when the arithmetic fits one side
            # of that and not the other.
            fits = fits.pop() if len(fits) == 1 else made
            named.append((name, fits))
            if not fits:
                if message is None:
                    return "window without GNOME's setting", named
                return f"refused: {name}", named
        if len(named) < len(CHECKS):
            return f"only {len(named)} of the {len(CHECKS)} checks made", named
        return "window", named

    @staticmethod
    def came_to(outcome, checks):
        """What the start came to, its refused check named as the checks
        seen from outside tell."""
        refused = next((i for i, (_, _, made) in enumerate(checks) if not made), None)
        if outcome == "failure" and refused is not None and refused < 3:
            return f"refused: {CHECKS[refused][0]}"
        if outcome == "window" and refused == 3:
            return "window without GNOME's setting"
        return outcome

    def assertEndedWithTheFailure(self, program):
        failure = re.compile(r"Exception \S+ in module " + re.escape(os.path.basename(program_path())) +
                             r" at [0-9A-F]+\.\r?\n[^\r\n]+\r?\n$")
        stderr = program.stderr()
        self.assertEqual(program.wait_exit(), 1, f"exit code; stderr:\n{stderr}")
        self.assertRegex(stderr, failure)

    def outcome(self, megabytes):
        """What one start came to: "window", "failure" or "loader", with its
        room checks."""
        program, room_log = self.launch_limited(megabytes)
        result = self.ended_as(program)
        checks = self.room_checks(room_log)
        if result == "window":
            self.assertEqual(WITHOUT_GNOME in program.stderr(),
                             len(checks) > 3 and not checks[3][2], program.stderr())
        if result == "failure" and any(not made for _, _, made in checks[:3]):
            refused = next(i for i, (_, _, made) in enumerate(checks) if not made)
            self.assertIn(CHECKS[refused][2], program.stderr())
        return result, checks

    def ended_as(self, program):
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

    def test_every_start_comes_to_what_the_room_checks_foresee(self):
        outcomes, foreseen, seen = {}, {}, {}
        for megabytes in self.LIMITS_MB:
            with self.subTest(f"{megabytes} MB"):
                outcome, checks = self.outcome(megabytes)
                outcomes[megabytes] = self.came_to(outcome, checks)
                foreseen[megabytes], named = self.foreseen(megabytes, checks)
                seen[megabytes] = [(name, mapped, asked, made)
                                   for (name, _), (mapped, asked, made) in zip(named, checks)]
        report = "\n".join(f"{megabytes} MB: {outcomes[megabytes]}, foreseen {foreseen[megabytes]}; "
                           f"checks {seen[megabytes]}" for megabytes in sorted(outcomes))
        print(f"stack {self.STACK_KB} KiB, where the outcomes change: {changes(outcomes)}")
        self.assertEqual(changes(outcomes), changes(foreseen), report)
        # Once a window, a window at every larger limit.
        windows = [m for m, outcome in outcomes.items() if outcome.startswith("window")]
        self.assertTrue(windows, report)
        self.assertEqual([m for m in self.LIMITS_MB if m >= min(windows) and not outcomes[m].startswith("window")],
                         [], report)
        # The sweep meets a refused check, and the loader's own failure
        # only below the program's code.
        self.assertTrue(any(outcome.startswith("refused") for outcome in outcomes.values()), report)
        loader = [m for m, outcome in outcomes.items() if outcome == "loader"]
        self.assertTrue(all(m < min(windows) for m in loader), report)


class MemoryLimitsWithLargeStacks(MemoryLimits):
    """A stack limit of 64 MiB: each of the program's threads, and each
    that Qt and GLib start, takes that much of the address space."""
    STACK_KB = 65536
    LIMITS_MB = range(192, 737, 32)

