"""The official rate in Рублемер for Windows, used as a user would under
Wine: F5 anywhere in the window and Курс's context menu (by Shift+F10, the
menu key and the right button), the day's dialog, the rate and its day read back from Курс
and its tooltip, one box per failure, and the end of the program while an
exchange hangs. The server is the tests' own (tests/e2e's RateServer) on https://localhost,
its authority trusted in the user's ROOT store of the prefix (Wine compares a
certificate's DNS names only)."""

import datetime
import os
import subprocess
import tempfile
import time
import unittest

from wine_desktop import TITLE, centre  # first: sets the path
from desktop import ACTION_TIMEOUT, wait_until  # noqa: E402
from test_official_rate import RateServer  # noqa: E402  (tests/e2e's)
from test_program import WineTestCase  # noqa: E402

LEAD = "Курс ЦБ РФ не получен: "
STANDARD = ["Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить", "Удалить",
            "Выделить всё"]
RATE_ENTRIES = ["Курс ЦБ РФ на сегодня", "Курс ЦБ РФ на дату…"]
RIGHT_BUTTON = ("the right button",)


def shown(day):
    return day.strftime("%d.%m.%Y")


def read_day(text):
    return datetime.datetime.strptime(text, "%d.%m.%Y").date()


def make_certificates(folder):
    """An authority of the tests' own (also in DER) and a certificate for
    localhost that it signs."""

    def openssl(*arguments):
        subprocess.run(["openssl", *arguments], cwd=folder, capture_output=True, check=True)

    with open(os.path.join(folder, "server.ext"), "w", encoding="ascii") as ext:
        ext.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "3650", "-subj", "/CN=Rublemer test authority")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=localhost")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "3650", "-extfile", "server.ext")
    openssl("x509", "-in", "ca.pem", "-outform", "der", "-out", "ca.der")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def entry_text(entry):
    """A menu entry's text as it reads: without its mnemonic mark and key."""
    return entry["text"].split("\t")[0].replace("&", "")


class OfficialRate(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.folder = tempfile.mkdtemp(prefix="rublemer-rate-")
            make_certificates(cls.folder)
            cls.desktop.wine(os.environ["RUBLEMER_TRUST_AUTHORITY"], windows_path(os.path.join(cls.folder, "ca.der")))
            cls.server = RateServer(os.path.join(cls.folder, "server.pem"), os.path.join(cls.folder, "server.key"))
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        super().tearDownClass()

    def setUp(self):
        self.server.reset()
        self.desktop.env["RUBLEMER_RATE_URL"] = self.server.url
        self.addCleanup(self.desktop.env.pop, "RUBLEMER_RATE_URL", None)
        self.program, self.window = self.open_window()
        self.addCleanup(self.server.answer.set)

    # --- what the tests read --------------------------------------------

    def popups(self):
        return self.desktop.probe("popups", self.window.hwnd) or []

    def menu_open(self):
        return any(p["class"] == "#32768" and p["visible"] for p in self.popups())

    def choose(self, index, keys, *walk):
        """Opens a field's context menu by keys (or the right button, as
        RIGHT_BUTTON) and walks it from its end (another program cannot
        read a menu's entries under Wine): Up goes to the last entry first."""
        self.window.click_control(self.window.fields[index])
        self.window.wait_focus(("Edit1", "Edit2")[index])
        if keys == RIGHT_BUTTON:
            x, y = centre(self.window.rects[self.window.fields[index]])
            self.desktop.xdotool("mousemove", str(x), str(y), "click", "3")
        else:
            self.window.press_key(*keys)
        wait_until(self.menu_open, ACTION_TIMEOUT, f"the context menu opened by {keys}")
        self.window.press_key(*walk)
        wait_until(lambda: not self.menu_open(), ACTION_TIMEOUT, "the menu to close")

    def wait_dialog(self):
        return wait_until(lambda: next((w for w in self.desktop.probe("windows", "Курс ЦБ РФ на дату") or []
                                        if w["visible"]), None), ACTION_TIMEOUT, "the day's dialog")

    def tooltip(self):
        """The text of Курс's tooltip once the mouse rests on the field."""
        x, y = centre(self.window.rects[self.window.fields[0]])
        subprocess.run(["xdotool", "mousemove", str(x), str(y + 1)], env=self.desktop.env, check=True)
        tip = wait_until(lambda: next((p["text"] for p in self.popups() if p["class"] == "tooltips_class32"
                                       and p["visible"] and p["text"]), None), ACTION_TIMEOUT,
                         f"Курс's tooltip (the popups: {self.popups()})")
        # Away again, so that the next hover shows the tooltip afresh.
        subprocess.run(["xdotool", "mousemove", "1", "1"], env=self.desktop.env, check=True)
        return tip

    def wait_rate(self, text="78,2"):
        wait_until(lambda: self.window.field_text(0) == text, ACTION_TIMEOUT,
                   f"Курс to hold {text!r} (it holds {self.window.field_text(0)!r})")

    def wait_request(self, count=1):
        wait_until(lambda: len(self.server.requests) >= count, ACTION_TIMEOUT, "the request to reach the server")

    # --- the tests --------------------------------------------------------

    def test_f5_puts_the_rate_into_kurs_and_its_day_into_the_tooltip(self):
        self.assertEqual(self.server.requests, [], "nothing is asked before the user asks")
        # F5 from Цена: anywhere in the window.
        self.window.fill(1, "3")
        days = {shown(datetime.date.today())}
        self.window.press_key("F5")
        self.wait_rate()
        days.add(shown(datetime.date.today()))
        asked = self.server.days_asked()[0]
        self.assertIn(asked, days, "today is asked for")
        self.assertEqual(self.server.requests, ["/scripts/XML_daily.asp?date_req=" + asked.replace(".", "/")])
        self.assertEqual(self.tooltip(), f"Курс ЦБ РФ на {asked}")
        self.assertEqual(self.window.boxes(), [])
        self.assertEqual(self.window.result_line(), "=", "the result line waits for Пересчет")
        self.window.click("Пересчет")
        self.window.wait_result("3 $ = 234,6 руб.")

        # A document of the day before (a weekend): both days in the tooltip.
        self.server.shift = -1
        self.window.fill(0, "1")
        self.window.press_key("F5")
        self.wait_rate()
        asked = self.server.days_asked()[1]
        before = shown(read_day(asked) - datetime.timedelta(days=1))
        self.assertEqual(self.tooltip(), f"Курс ЦБ РФ на {asked} (установлен на {before})")

    def test_a_failure_is_one_box_over_the_window_and_kurs_keeps_its_text(self):
        cases = [
            ("an error of the server", 500, 0, LEAD + "сервер ответил ошибкой HTTP 500."),
            ("a document of a later day", None, 1,
             LEAD + "банк еще не установил курс на этот день, в ответе сервера курс на более поздний день."),
        ]
        for what, status, shift, message in cases:
            with self.subTest(what):
                self.server.status, self.server.shift = status, shift
                self.window.fill(0, "62,5")
                self.window.press_key("F5")
                box = self.window.wait_box()
                self.assertEqual(box["title"], TITLE)
                self.assertEqual(box["owner"], self.window.hwnd, "the box is owned by the main window")
                text = self.window.box_text(box)
                self.assertEqual(len(self.window.boxes()), 1)
                self.window.close_box_with_ok(box)
                self.assertEqual(text, message)
                self.assertEqual(self.window.field_text(0), "62,5")
        self.assertEqual(len(self.server.requests), len(cases), "one request for each F5")

    def test_the_fields_menus_by_shift_f10_the_menu_key_and_the_right_button(self):
        for keys in (("shift+F10",), ("Menu",), RIGHT_BUTTON):
            with self.subTest(keys=keys):
                self.server.reset()
                # Курс's last entry, "Курс ЦБ РФ на дату…", opens the day's
                # dialog, where Отмена (Esc) asks nothing.
                self.choose(0, keys, "Up", "Return")
                dialog = self.wait_dialog()
                self.assertEqual(dialog["owner"], self.window.hwnd)
                self.window.press_key("Escape")
                wait_until(lambda: not [w for w in self.desktop.probe("windows", "Курс ЦБ РФ на дату") or []
                                        if w["visible"]], ACTION_TIMEOUT, "the dialog to close")
                # The one before it, "Курс ЦБ РФ на сегодня", asks today's.
                self.window.fill(0, "62,5")
                self.choose(0, keys, "Up", "Up", "Return")
                self.wait_rate()
                self.assertEqual(len(self.server.requests), 1)
                self.assertIn(self.server.days_asked()[0],
                              {shown(datetime.date.today() - datetime.timedelta(days=d)) for d in (0, 1)})
                # Цена's last entry is "Выделить всё": what is typed then
                # takes the place of all of it.
                self.window.fill(1, "125")
                self.window.press_key("Home")
                self.choose(1, keys, "Up", "Return")
                self.desktop.type_text("4")
                wait_until(lambda: self.window.field_text(1) == "4", ACTION_TIMEOUT,
                           f"Цена to hold '4' (it holds {self.window.field_text(1)!r})")
                self.assertEqual(len(self.server.requests), 1, "Цена's menu asks nothing")

    def test_the_day_entry_asks_the_day_typed_in_its_dialog(self):
        self.choose(0, ("shift+F10",), "Up", "Return")
        self.wait_dialog()
        self.desktop.type_text("17.03.2024")
        self.window.press_key("Return")
        self.wait_rate()
        self.assertEqual(self.server.requests, ["/scripts/XML_daily.asp?date_req=17/03/2024"])
        self.assertEqual(self.tooltip(), "Курс ЦБ РФ на 17.03.2024")

    def test_f5_asks_nothing_more_while_the_exchange_runs(self):
        self.server.hold.set()
        self.window.press_key("F5")
        self.wait_request()
        self.window.fill(1, "3")
        self.window.press_key("F5")
        self.server.answer.set()
        self.wait_rate()
        # Once it has ended, F5 asks again.
        self.window.fill(0, "1")
        self.window.press_key("F5")
        self.wait_rate()
        self.assertEqual(len(self.server.requests), 2, "F5 asked nothing while the exchange ran")

    def test_an_answer_after_the_user_changed_kurs_is_dropped_without_a_box(self):
        self.server.hold.set()
        self.server.status = 500
        self.window.press_key("F5")
        self.wait_request()
        self.window.fill(0, "70")
        self.server.answer.set()
        wait_until(self.server.answered.is_set, ACTION_TIMEOUT, "the server to answer")
        # The request has ended once F5 asks again.
        self.server.status = None
        self.server.hold.set()
        self.server.answer.clear()
        wait_until(lambda: self.window.press_key("F5") or len(self.server.requests) == 2, ACTION_TIMEOUT,
                   "F5 to ask again")
        self.assertEqual(self.window.boxes(), [])
        self.assertEqual(self.window.field_text(0), "70")

    def test_zavershit_ends_the_program_at_once_while_the_exchange_hangs(self):
        # The server holds the head, or the body after its first half (which
        # WinHTTP under Wine once read on the window's thread until the
        # server let go).
        for held in (self.server.hold, self.server.hold_body):
            with self.subTest(held="the body" if held is self.server.hold_body else "the head"):
                if held is not self.server.hold:
                    self.server.reset()
                    self.program, self.window = self.open_window()
                held.set()
                self.window.press_key("F5")
                self.wait_request()
                self.assertEndsAtOnceOnZavershit()
        # The name lookup never ends: a program whose process has the silent
        # name server preloaded asks hang.invalid. The desktop's wineserver
        # runs already, started without it.
        with self.subTest(held="the name lookup"):
            held_lookups = os.path.join(self.folder, "held-lookups")
            if os.path.exists(held_lookups):
                os.unlink(held_lookups)
            self.desktop.env.update(RUBLEMER_RATE_URL="https://hang.invalid/daily", RUBLEMER_HELD_LOOKUPS=held_lookups,
                                    LD_PRELOAD=os.environ["RUBLEMER_SILENT_NAME_SERVER"])
            try:
                self.program, self.window = self.open_window()
            finally:
                del self.desktop.env["LD_PRELOAD"], self.desktop.env["RUBLEMER_HELD_LOOKUPS"]
            self.window.press_key("F5")
            wait_until(lambda: os.path.exists(held_lookups), ACTION_TIMEOUT, "the lookup of hang.invalid to be held")
            self.assertEndsAtOnceOnZavershit()

    def assertEndsAtOnceOnZavershit(self):
        started = time.monotonic()
        self.window.click("Завершить")
        # Well before the exchange's own deadline of 10 s.
        self.assertEndsWith(self.program, 0, timeout=5)
        self.assertLess(time.monotonic() - started, 5)

if __name__ == "__main__":
    unittest.main()
