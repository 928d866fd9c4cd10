"""The one table of conversions that every platform's end-to-end tests type
into the main window: conversion_cases.json beside this file, read here for
either decimal separator, and typed into a window as a user would."""

import json
import os
import re
from typing import NamedTuple, Optional

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "conversion_cases.json")


class Case(NamedTuple):
    rate: str
    price: str
    line: Optional[str]  # the result line it shows, or None
    message: Optional[str]  # the failure box's text, or None

    def __str__(self):
        return f"{self.rate!r} × {self.price!r}"


def _swap(text):
    return text.translate(str.maketrans(",.", ".,"))


def cases(separator=","):
    """Every case, its texts written for the decimal separator given."""
    if separator not in (",", "."):
        raise ValueError(f"the table is written for a comma or a full stop, not {separator!r}")
    with open(TABLE, encoding="utf-8") as file:
        table = json.load(file)
    swap = _swap if separator == "." else (lambda text: text)
    result = []
    for case in table["cases"]:
        line = message = None
        if "line" in case:
            line = case["line"]
            if separator == ".":
                line = re.sub(r",(?=\d)", ".", line)
        else:
            message = table["messages"][case["fails"]].replace("%s", swap(case.get("names", "")))
        result.append(Case(swap(case["rate"]), swap(case["price"]), line, message))
    return result


# Shown between two cases that show the same line, so that the second
# one's line is not read before its click is handled.
BETWEEN = ("1", "1", "1 $ = 1 руб.")


def type_every_case(test, window, separator):
    """Types every case into the fields of a window just opened, clicks
    Пересчет and checks what it shows, one subtest a case: the result line,
    or the failure box's text, the box closed and the result line kept.
    The window is either platform's (tests/e2e's MainWindow, tests/windows'
    Win32Window): both fill their fields, click a button by its caption,
    read and wait for the result line, and wait for, read and close a box."""
    shown = "="
    for case in cases(separator):
        with test.subTest(case=str(case)):
            if case.line == shown:
                rate, price, shown = BETWEEN
                window.fill_both(rate, price)
                window.click("Пересчет")
                window.wait_result(shown)
            window.fill_both(case.rate, case.price)
            window.click("Пересчет")
            if case.line is not None:
                window.wait_result(case.line)
                shown = case.line
            else:
                box = window.wait_box()
                message = window.box_text(box)
                window.close_box_with_ok(box)  # first, so that the next case starts without it
                test.assertEqual(message, case.message)
                test.assertEqual(window.result_line(), shown, "the result line is kept")
