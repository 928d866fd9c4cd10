"""The official rate of a chosen day as a user asks for it: Курс's context
menu, the dialog "Курс ЦБ РФ на дату" found and used over AT-SPI and the
keyboard, the day it asks the server for, and what Курс, its description
and the failure box show for a weekend's document and for one dated after
the day asked. The server is the test's own, on 127.0.0.1."""

import datetime
import signal

from desktop import ACTION_TIMEOUT, centre, find_all, fresh, has_role, has_state, wait_until, walk
from main_window import box_text
from test_official_rate import RateServerCase, local_day, network_library_loaded

TITLE = "Курс ЦБ РФ на дату"


class DayDialogCase(RateServerCase):
    """A run of Рублемер against the test's own server, and the dialog of a
    day as AT-SPI and the keyboard reach it."""

    # --- the dialog ---------------------------------------------------------

    def dialogs(self):
        return [w for w in fresh(self.window.app) if w is not None and fresh(w).name == TITLE]

    def popups(self):
        return [w for w in self.program.visible_windows() if w != self.window.x11_window]

    def choose_from_menu(self, *keys):
        """Курс's context menu from the keyboard, an entry chosen in it with
        `keys` and Return. (Qt leaves popup menus out of AT-SPI's tree.)"""
        self.window.fill(0, "62,5")
        self.window.press_key("shift+F10")
        wait_until(lambda: len(self.popups()) == 1, ACTION_TIMEOUT, "Курс's context menu")
        for key in keys:
            self.window.press_key(key)
        self.window.press_key("Return")

    def open_dialog(self):
        """The dialog from the last entry of Курс's menu, once a control of
        it has the focus."""
        self.choose_from_menu("Up")
        dialog = wait_until(lambda: (self.dialogs() or [None])[0], ACTION_TIMEOUT, f"the dialog {TITLE!r}")
        wait_until(lambda: self.focused_in(dialog) is not None, ACTION_TIMEOUT,
                   "a control of the dialog to take the focus")
        return dialog

    @staticmethod
    def focused_in(dialog):
        import pyatspi
        for accessible in walk(fresh(dialog)):
            if accessible is not dialog and has_state(accessible, pyatspi.STATE_FOCUSED):
                return accessible
        return None

    def focused_name(self, dialog):
        control = self.focused_in(dialog)
        return None if control is None else fresh(control).name

    def wait_dialog_focus(self, dialog, name):
        wait_until(lambda: self.focused_name(dialog) == name, ACTION_TIMEOUT,
                   f"the focus on {name!r} (it is on {self.focused_name(dialog)!r})")

    def wait_dialog_gone(self):
        wait_until(lambda: not self.dialogs(), ACTION_TIMEOUT, "the dialog to close")

    def error_boxes(self):
        return [box for box in self.window.message_boxes() if fresh(box).name != TITLE]

    def rate_description(self):
        return self.window.fields()[0].description


class RateOfADay(DayDialogCase):
    def test_todays_entry_is_the_one_before_the_last(self):
        days = {local_day()}
        self.choose_from_menu("Up", "Up")
        wait_until(lambda: self.window.field_text(0) == "78,2", ACTION_TIMEOUT,
                   f"Курс to hold the rate (it holds {self.window.field_text(0)!r})")
        days.add(local_day())
        self.assertEqual(self.dialogs(), [])
        self.assertEqual(len(self.server.requests), 1)
        asked = self.server.days_asked()[0]
        self.assertIn(asked, days, f"today's entry asks for today: {self.server.requests}")
        self.assertEqual(self.rate_description(), f"Курс ЦБ РФ на {asked}")

    def test_a_weekend_day_gives_the_rate_set_for_it_before(self):
        self.server.dated = "16.03.2024"
        dialog = self.open_dialog()
        # What a screen reader user meets: the field "Дата" with today in it,
        # then Получить and Отмена in Tab order.
        self.wait_dialog_focus(dialog, "Дата")
        self.assertTrue(has_role(self.focused_in(dialog), "spin button"))
        self.assertEqual(box_text(dialog), "Дата")
        self.assertEqual(len(find_all(dialog, "push button", "Получить")), 1)
        self.assertEqual(len(find_all(dialog, "push button", "Отмена")), 1)
        for name in ("Получить", "Отмена", "Дата"):
            self.window.press_key("Tab")
            self.wait_dialog_focus(dialog, name)
        self.assertFalse(network_library_loaded(self.program),
                         "the network library is loaded before the rate is asked for")

        self.desktop.type_text("17.03.2024")
        self.window.press_key("Return")
        self.wait_dialog_gone()
        wait_until(lambda: self.window.field_text(0) == "78,2", ACTION_TIMEOUT,
                   f"Курс to hold the rate (it holds {self.window.field_text(0)!r})")
        self.assertEqual(self.server.requests, ["/scripts/XML_daily.asp?date_req=17/03/2024"])
        wait_until(lambda: self.rate_description() == "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)",
                   ACTION_TIMEOUT, f"Курс's description (it is {self.rate_description()!r})")
        self.assertEqual(self.window.message_boxes(), [])
        self.window.wait_focus("Edit1")
        self.assertTrue(network_library_loaded(self.program))

    def test_the_day_typed_is_the_day_asked(self):
        """The day typed is asked for exactly, whatever today's month and
        however the field was entered: as the dialog opens, after a click
        into the text and Ctrl+A, and after Shift+Tab back into Дата."""
        rows = (("as it opens", "29.02.2024"), ("after a click and Ctrl+A", "15.03.2024"),
                ("after Shift+Tab back", "31.05.2024"))
        for way, day in rows:
            with self.subTest(way=way, day=day):
                dialog = self.open_dialog()
                self.wait_dialog_focus(dialog, "Дата")
                if way == "after a click and Ctrl+A":
                    self.desktop.click(*centre(self.focused_in(dialog)))
                    self.window.press_key("ctrl+a")
                elif way == "after Shift+Tab back":
                    self.window.press_key("Tab")
                    self.wait_dialog_focus(dialog, "Получить")
                    self.window.press_key("shift+Tab")
                    self.wait_dialog_focus(dialog, "Дата")
                self.desktop.type_text(day)
                self.window.press_key("Return")
                self.wait_dialog_gone()
                wait_until(lambda: self.rate_description() == f"Курс ЦБ РФ на {day}", ACTION_TIMEOUT,
                           f"Курс's description (it is {self.rate_description()!r})")
                self.assertEqual(self.server.requests[-1], "/scripts/XML_daily.asp?date_req=" + day.replace(".", "/"))
        self.assertEqual(len(self.server.requests), len(rows))
        self.assertEqual(self.window.message_boxes(), [])

    def test_a_day_refused_stays_in_the_field_and_the_line_says_why(self):
        later = (datetime.date.today() + datetime.timedelta(days=3)).strftime("%d.%m.%Y")
        dialog = self.open_dialog()
        self.wait_dialog_focus(dialog, "Дата")
        for typed, why in (("31.02.2024", "Такого дня нет."), ("30.06.1992", "Курс ЦБ РФ установлен с 01.07.1992."),
                           (later, "Курс на дни после завтрашнего еще не установлен.")):
            with self.subTest(typed=typed):
                self.window.press_key("ctrl+a")
                self.desktop.type_text(typed)
                self.window.press_key("Return")
                # The line under the field, a label a screen reader reaches,
                # and the field's description, which it speaks.
                wait_until(lambda: find_all(dialog, "label", why), ACTION_TIMEOUT,
                           f"the line {why!r} under the field (the dialog shows {box_text(dialog)!r})")
                field = self.focused_in(dialog)
                self.assertEqual(fresh(field).name, "Дата")
                self.assertEqual(fresh(field).description, why)
                self.assertEqual(field.queryText().getText(0, -1), typed)
                self.assertEqual(len(self.dialogs()), 1)
        self.window.press_key("Escape")
        self.wait_dialog_gone()
        self.assertEqual(self.server.requests, [])
        self.assertEqual(self.window.message_boxes(), [])

    def test_an_answer_dated_after_the_day_asked_is_refused(self):
        self.server.dated = "18.03.2024"
        dialog = self.open_dialog()
        self.desktop.type_text("17.03.2024")
        self.window.press_key("Tab")
        self.wait_dialog_focus(dialog, "Получить")
        self.window.press_key("space")
        self.wait_dialog_gone()
        box = wait_until(lambda: (self.error_boxes() or [None])[0], ACTION_TIMEOUT, "the failure box")
        self.assertEqual(box_text(box), "Курс ЦБ РФ не получен: банк еще не установил курс на этот день, "
                                        "в ответе сервера курс на более поздний день.")
        self.assertEqual(len(self.error_boxes()), 1)
        self.window.close_box_with_ok(box)
        self.assertEqual(self.window.field_text(0), "62,5")
        self.assertEqual(self.rate_description(), "")
        self.assertEqual(self.server.requests, ["/scripts/XML_daily.asp?date_req=17/03/2024"])

    def test_esc_asks_nothing(self):
        for close in ("Escape", "Отмена"):
            with self.subTest(close=close):
                dialog = self.open_dialog()
                self.desktop.type_text("17.03.2024")
                if close == "Escape":
                    self.window.press_key("Escape")
                else:
                    self.desktop.click(*centre(find_all(dialog, "push button", "Отмена")[0]))
                self.wait_dialog_gone()
                self.window.wait_focus("Edit1")
                self.assertEqual(self.window.field_text(0), "62,5")
                self.assertEqual(self.window.message_boxes(), [])
        self.assertEqual(self.server.requests, [])
        self.assertFalse(network_library_loaded(self.program), "the network library is loaded though nothing was asked")
        # The window goes on as before.
        self.window.fill(1, "2")
        self.window.click("Пересчет")
        self.window.wait_result("2 $ = 125 руб.")

    def test_the_sessions_end_ends_the_program_with_the_dialog_open(self):
        self.open_dialog()
        self.desktop.type_text("17.03.2024")
        self.program.proc.send_signal(signal.SIGTERM)
        self.assertEndsWith(self.program, 0, timeout=5)
        self.assertEqual(self.server.requests, [])
