"""The one table of conversions that every platform's end-to-end tests type
into the main window: conversion_cases.json beside this file, read here for
either decimal separator."""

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
