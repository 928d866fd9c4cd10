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
import tty
import unittest

from desktop import ACTION_TIMEOUT, wait_until
from e2e_case import DesktopTestCase
from test_rate_of_a_day import DayDialogCase

_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")
# The end of Orca's handling of a focus event: "^^^^^ PROCESS OBJECT EVENT
# object:state-changed:focused ^^^^^" (Orca 43), "^^^^^ FINISHED PRIORITY-3
# OBJECT EVENT OBJECT:STATE-CHANGED:FOCUSED ^^^^^" (Orca 48).
_FOCUS_HANDLED = re.compile(r"\^{5} (PROCESS|FINISHED PRIORITY-\d+) OBJECT EVENT object:state-changed:focused \^{5}",
                            re.IGNORECASE)
# What Orca says when the focus comes to Пересчет: "Пересчет push button."
# (Orca 43), "Пересчет button." (Orca 48); and to Курс: "Курс text.".
_AT_RECALCULATE = r"Пересчет (push )?button\.?"
_AT_RATE = r"Курс text\.?"
_AT_PRICE = r"Цена text\.?"


def said_as(text):
    """Orca's utterances of text: as it is, or ended with the full stop that
    Orca puts after each part of what it says of an object."""
    return r"%s\.?" % re.escape(text.removesuffix("."))


def times_said(said, text):
    """How many of the utterances said are text, with or without its full
    stop."""
    return len([u for u in said if re.fullmatch(said_as(text), u)])


# Orca runs once per user: it ends at once when `pgrep -u UID -x orca` finds
# another. The tests' own runs in a process namespace of its own (a user
# namespace too, for a user other than root, which needs none to make one),
# with a /proc of its own where only its own processes are seen, so that a
# user's Orca, or another test's, does not keep it from running. The root's
# mount propagation is left as it is: in a chroot the root is no mount to
# change, and the new /proc is mounted private whatever the root's.
def _own_process_namespace():
    user = [] if os.getuid() == 0 else ["--user", "--map-current-user"]
    return ["unshare", *user, "--pid", "--fork", "--kill-child", "--mount-proc", "--propagation", "unchanged"]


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
        self.proc = desktop._spawn([*_own_process_namespace(), "orca", "--debug-file=" + os.ttyname(self._slave)],
                                   log="orca.out")
        try:
            wait_until(lambda: self.said_since(0) or self.proc.poll() is not None, 30, "Orca to start speaking")
        except AssertionError:
            self.stop()
            raise
        if self.proc.poll() is not None:
            self.close()
            with open(os.path.join(desktop.root, "orca.out"), errors="replace") as f:
                raise AssertionError(f"Orca ended with {self.proc.returncode}: {f.read()}")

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

    def wait_to_hear_focus(self, pattern, mark):
        """Waits for Orca to say where the focus is, by an utterance that
        matches pattern, and to have done with the focus: it notes the
        focused object's description after speaking (Orca 48), and would
        take a new one set meanwhile for one it knew, and not say it."""
        def heard():
            with self._lock:
                lines = self._lines[mark:]
            for i, line in enumerate(lines):
                said = _UTTERANCE.search(line)
                if said and re.fullmatch(pattern, said.group(1).strip()):
                    return any(_FOCUS_HANDLED.search(later) for later in lines[i + 1:])
            return False
        try:
            wait_until(heard, 30, f"Orca to say {pattern!r} of the focus and be done with it")
        except AssertionError as error:
            raise AssertionError(f"{error} (it said {self.said_since(mark)})") from None

    def said_until(self, pattern, mark):
        """The utterances since mark up to the first that matches pattern,
        once Orca has said that: what it said before it, in order (Orca
        speaks in the order the events came)."""
        self.wait_to_say_matching(pattern, mark)
        said = self.said_since(mark)
        return said[:next(i for i, u in enumerate(said) if re.fullmatch(pattern, u))]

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
    """Orca for the test `case`, stopped when the test ends."""
    orca = Orca(case.desktop)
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
        self.orca.wait_to_hear_focus(_AT_RECALCULATE, mark)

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


class RateSpoken(DayDialogCase):
    """The official rate asked for from Курс, today's with F5 or a chosen
    day's from the dialog: Orca says its day, and the day its rate was set
    for, once."""

    def setUp(self):
        # Orca runs before the program starts, as a user's does; a slow
        # program started first can leave Orca silent on its window.
        self.orca = start_orca(self)
        mark = self.orca.mark()
        super().setUp()
        # The user hears where the focus is before asking.
        self.window.wait_focus("Edit1")
        self.orca.wait_to_hear_focus(_AT_RATE, mark)

    def ask_for_today(self):
        """F5; the mark from where the day is to be heard, and the day."""
        mark = self.orca.mark()
        self.window.press_key("F5")
        wait_until(lambda: self.server.requests, ACTION_TIMEOUT, "the request to reach the server")
        # The server's document is of the day asked for: today.
        return mark, f"Курс ЦБ РФ на {self.server.days_asked()[0]}"

    def ask_for_a_chosen_day(self):
        """17.03.2024 from the dialog, whose rate was set on 16.03.2024."""
        self.server.dated = "16.03.2024"
        dialog = self.open_dialog()
        self.wait_dialog_focus(dialog, "Дата")
        self.desktop.type_text("17.03.2024")
        # The answer waits until Orca has said where the focus went back to.
        self.server.hold.set()
        mark = self.orca.mark()
        self.window.press_key("Return")
        self.wait_dialog_gone()
        # (What follows the field's name differs between releases.)
        self.orca.wait_to_hear_focus(r"Курс (?!ЦБ).*", mark)
        wait_until(lambda: self.server.requests, ACTION_TIMEOUT, "the request to reach the server")
        mark = self.orca.mark()
        self.server.answer.set()
        return mark, "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)"

    def assertDaySpokenOnce(self, ask):
        mark, day = ask()
        wait_until(lambda: self.window.field_text(0) == "78,2", ACTION_TIMEOUT,
                   f"Курс to hold the rate (it holds {self.window.field_text(0)!r})")
        self.orca.wait_to_say(day, mark)
        # Nothing says it a second time: the focus moved on to Цена, and
        # what Orca said before it says so is counted.
        self.window.press_key("Tab")
        self.window.wait_focus("Edit2")
        said = self.orca.said_until(_AT_PRICE, mark)
        self.assertEqual(times_said(said, day), 1, said)
        self.assertEqual(self.rate_description(), day)

    def test_todays_day_is_spoken_once(self):
        self.assertDaySpokenOnce(self.ask_for_today)

    def test_the_day_asked_and_the_day_set_are_spoken_once(self):
        self.assertDaySpokenOnce(self.ask_for_a_chosen_day)

    def test_a_day_refused_is_spoken(self):
        """The line that says why a day is not asked for is said at once, the
        focus staying in the field; and again when Получить is pressed again."""
        mark = self.orca.mark()
        dialog = self.open_dialog()
        self.wait_dialog_focus(dialog, "Дата")
        # The user hears Дата before typing. Orca 48 says it last of the
        # dialog's opening, on the field's name set; still busy with that
        # when the line is set, it would say Дата after it, take the line
        # for one it knew and not say it (half the runs on a loaded machine).
        self.orca.wait_to_say_matching(r"Дата .*", mark)
        self.desktop.type_text("31.02.2024")
        for _ in range(2):
            mark = self.orca.mark()
            self.window.press_key("Return")
            self.orca.wait_to_say("Такого дня нет.", mark)
        self.assertEqual(self.focused_name(dialog), "Дата")
        self.window.press_key("Escape")
        self.wait_dialog_gone()
        self.assertEqual(self.server.requests, [])


if __name__ == "__main__":
    unittest.main()
