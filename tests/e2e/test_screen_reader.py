"""Рублемер with Debian's screen reader, Orca, as a blind user works it:
after each recalculation Orca speaks the new result line, the focus stays
where it was, and the line can be heard again from the button.

Orca writes every utterance to its debug file as a "SPEECH OUTPUT:" line;
no sound device is needed. The file is a pseudo-terminal here, so that Orca
writes it line by line rather than when it ends."""

import os
import re
import shutil
import signal
import threading
import time
import tty
import unittest

from desktop import wait_until
from e2e_case import DesktopTestCase

_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")
# What Orca says when the focus comes to Пересчет: "Пересчет push button."
# (Orca 43), "Пересчет button." (Orca 48); and to Курс: "Курс text.".
_AT_RECALCULATE = r"Пересчет (push )?button\.?"
_AT_RATE = r"Курс text\.?"


def said_as(text):
    """Orca's utterances of text: as it is, or ended with the full stop that
    Orca puts after each part of what it says of an object."""
    return r"%s\.?" % re.escape(text.removesuffix("."))


class AnotherOrca(Exception):
    """Orca runs once per user: another one (of a test run beside this one)
    is running and would not let this one start."""


class Orca:
    """Orca on the desktop, with what it has said so far."""

    def __init__(self, desktop):
        # Orca is a dependency of the tests (package orca): without it the
        # screen reader's tests fail rather than pass untried.
        if not shutil.which("orca"):
            raise AssertionError("orca is not installed (package orca)")
        # The test keeps the terminal's far end open too: while no one has
        # it open, reading the near end fails.
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self._lines = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        log = os.path.join(desktop.root, "orca.out")
        # It waits for the other one to end, within bounds.
        deadline = time.monotonic() + 120
        while True:
            self.proc = desktop._spawn(["orca", "--debug-file=" + os.ttyname(self._slave)],
                                       log="orca.out")
            wait_until(lambda: self.said_since(0) or self.proc.poll() is not None, 30,
                       "Orca to start speaking")
            if self.proc.poll() is None:
                return
            with open(log, errors="replace") as f:
                another = "already running" in f.read()
            if not another or time.monotonic() > deadline:
                self.close()
                if another:
                    raise AnotherOrca()
                raise AssertionError(f"Orca ended with {self.proc.returncode}")
            time.sleep(2)

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self._lock:
                self._lines.extend(line.decode("utf-8", "replace") for line in lines)

    def mark(self):
        with self._lock:
            return len(self._lines)

    def said_since(self, mark):
        """The utterances since mark, in order."""
        with self._lock:
            lines = self._lines[mark:]
        # SPEECH OUTPUT: 'text'{'established': False}
        return [m.group(1).strip() for m in map(_UTTERANCE.search, lines) if m]

    def wait_to_say(self, text, mark):
        return self.wait_to_say_matching(said_as(text), mark)

    def wait_to_say_matching(self, pattern, mark):
        """Waits for an utterance that matches pattern as a whole."""
        return self._wait(lambda said: any(re.fullmatch(pattern, u) for u in said), mark,
                          f"something matching {pattern!r}")

    def _wait(self, heard, mark, what):
        try:
            return wait_until(lambda: heard(self.said_since(mark)), 30, f"Orca to say {what}")
        except AssertionError as error:
            raise AssertionError(f"{error} (it said {self.said_since(mark)})") from None

    def stop(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait(10)
        self.close()

    def close(self):
        os.close(self._slave)
        os.close(self._master)



def start_orca(case):
    """Orca for the test `case`, stopped when the test ends. Orca runs once
    per user, and the tests of one run that listen to it take turns: when
    another Orca of this user, outside the run, keeps running past Orca's
    wait for it, the test is skipped and says so."""
    try:
        orca = Orca(case.desktop)
    except AnotherOrca:
        case.skipTest("another Orca of this user runs for two minutes on")
    case.addCleanup(orca.stop)
    return orca

class ScreenReader(DesktopTestCase):
    def setUp(self):
        self.orca = start_orca(self)
        self.program, self.window = self.open_window()

    def tab_to_recalculate(self, *keys):
        """Moves the focus to Пересчет and waits, as a blind user does, for
        Orca to say where it is (until then, Orca would take what the button
        says next as what it said on arriving)."""
        mark = self.orca.mark()
        self.window.press_key(*keys)
        self.window.wait_focus("Пересчет")
        self.orca.wait_to_say_matching(_AT_RECALCULATE, mark)

    def recalculate_with_space(self, line):
        mark = self.orca.mark()
        self.window.press_key("space")
        self.window.wait_result(line)
        self.orca.wait_to_say(line, mark)
        self.window.wait_focus("Пересчет")

    def test_each_recalculation_is_spoken_without_the_focus_moving(self):
        window = self.window
        window.fill_both("62,5", "3")
        self.tab_to_recalculate("Tab")
        self.recalculate_with_space("3 $ = 187,5 руб.")
        # The same line again is spoken again: the user pressed for it.
        self.recalculate_with_space("3 $ = 187,5 руб.")
        window.fill(0, "0")
        self.tab_to_recalculate("Tab", "Tab")
        self.recalculate_with_space("Введите другой курс")
        # Asked where they are, the user hears it again: it is the button's
        # description. The window shows the line as ever.
        self.assertEqual(window.button("Пересчет").description, "Введите другой курс")
        self.assertEqual(window.result_line(), "Введите другой курс")
        self.assertEqual(len(self.program.visible_windows()), 1)


class OfficialRateSpoken(DesktopTestCase):
    """Today's official rate, asked for from Курс: Orca says its day once."""

    def setUp(self):
        from test_official_rate import RateServer
        self.server = RateServer()
        self.addCleanup(self.server.close)
        self.orca = start_orca(self)
        mark = self.orca.mark()
        self.program, self.window = self.open_window(env={"RUBLEMER_RATE_URL": self.server.url})
        # The user hears where the focus is before asking.
        self.window.wait_focus("Edit1")
        self.orca.wait_to_say_matching(_AT_RATE, mark)

    def test_the_day_of_the_rate_is_spoken_once(self):
        window = self.window
        mark = self.orca.mark()
        window.press_key("F5")
        wait_until(lambda: window.field_text(0) == "78,2", 10, "Курс to hold the rate")
        # The server's document is of the day asked for: today.
        day = f"Курс ЦБ РФ на {self.server.days_asked()[0]}"
        self.orca.wait_to_say(day, mark)
        # Nothing says it a second time.
        time.sleep(3)
        said = self.orca.said_since(mark)
        self.assertEqual(len([u for u in said if re.fullmatch(said_as(day), u)]), 1, said)
        self.assertEqual(window.fields()[0].description, day)


if __name__ == "__main__":
    unittest.main()
