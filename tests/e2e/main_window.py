"""Рублемер's main window as a user and a screen reader meet it: found over
AT-SPI, used with X keyboard and mouse input."""

from desktop import (ACTION_TIMEOUT, START_TIMEOUT, centre, extents, find_all, fresh,
                     has_role, has_state, wait_until, walk)

TITLE = "Рублемер"
BOX_ROLES = ("alert", "dialog")
FIELD_LABELS = ("Курс", "Цена")


def is_box(window):
    """Whether a top-level object of the program is a message box."""
    return any(has_role(window, role) for role in BOX_ROLES)


class MainWindow:
    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program
        self.app = program.accessible()
        self.window = wait_until(self._find_window, START_TIMEOUT, "the main window over AT-SPI")
        self.x11_window = program.main_window()
        # A user waits for the window to be shown and focused before typing.
        wait_until(lambda: self.focused() is not None, START_TIMEOUT,
                   "a control of the main window to take the focus")

    def _find_window(self):
        windows = [w for w in fresh(self.app) if w is not None and
                   not is_box(w) and fresh(w).name == TITLE]
        return windows[0] if len(windows) == 1 else None

    # --- controls -------------------------------------------------------

    def fields(self):
        """Edit1 (rate) and Edit2 (price), top to bottom."""
        fields = sorted(find_all(self.window, "text"), key=lambda f: extents(f)[1])
        assert len(fields) == 2, f"expected two input fields, found {len(fields)}"
        return fields

    def button(self, caption):
        buttons = find_all(self.window, "push button", caption)
        assert len(buttons) == 1, f"expected one button {caption!r}, found {len(buttons)}"
        return buttons[0]

    def label(self, text):
        labels = find_all(self.window, "label", text)
        assert len(labels) == 1, f"expected one label {text!r}, found {len(labels)}"
        return labels[0]

    def result_label(self):
        """Label3: the one label that is not a field's caption."""
        labels = [a for a in find_all(self.window, "label") if a.name not in FIELD_LABELS]
        assert len(labels) == 1, f"expected one result line, found {[a.name for a in labels]}"
        return labels[0]

    def result_line(self):
        return fresh(self.result_label()).name

    def picture(self):
        images = find_all(self.window, "image")
        assert len(images) == 1, f"expected one picture, found {len(images)}"
        return images[0]

    def field_text(self, index):
        text = self.fields()[index].queryText()
        return text.getText(0, -1)

    def position(self, accessible):
        """x, y, width, height relative to the client area."""
        return extents(accessible, relative_to=self.window)

    def focused(self):
        """The control that holds the keyboard focus, or None."""
        import pyatspi
        for accessible in walk(fresh(self.window)):
            if accessible is not self.window and has_state(accessible, pyatspi.STATE_FOCUSED):
                return accessible
        return None

    def focused_name(self):
        """Who has the focus: "Edit1", "Edit2" or a button's caption."""
        control = self.focused()
        if control is None:
            return None
        if has_role(control, "text"):
            fields = self.fields()
            return "Edit1" if extents(control) == extents(fields[0]) else "Edit2"
        return control.name

    def wait_focus(self, name):
        wait_until(lambda: self.focused_name() == name, ACTION_TIMEOUT,
                   f"the focus on {name} (it is on {self.focused_name()})")

    def is_active(self):
        import pyatspi
        return has_state(self.window, pyatspi.STATE_ACTIVE)

    # --- user actions -----------------------------------------------------

    def fill(self, index, text):
        """Clicks into a field, selects what it holds and types text."""
        self.desktop.click(*centre(self.fields()[index]))
        self.wait_focus(("Edit1", "Edit2")[index])
        self.desktop.key("ctrl+a")
        if text:
            self.desktop.type_text(text)
        else:
            self.desktop.key("BackSpace")
        wait_until(lambda: self.field_text(index) == text, ACTION_TIMEOUT,
                   f"the field to hold {text!r}")

    def fill_both(self, rate, price):
        self.fill(0, rate)
        self.fill(1, price)

    def click(self, caption):
        self.desktop.click(*centre(self.button(caption)))

    def press_key(self, *keys):
        self.desktop.key(*keys)

    def wait_result(self, text):
        wait_until(lambda: self.result_line() == text, ACTION_TIMEOUT,
                   f"the result line {text!r} (it is {self.result_line()!r})")

    # --- message boxes ------------------------------------------------------

    def message_boxes(self):
        """The program's open message boxes over AT-SPI."""
        return [w for w in fresh(self.app) if w is not None and is_box(w)]

    def wait_message_box(self):
        return wait_until(lambda: (self.message_boxes() or [None])[0], ACTION_TIMEOUT,
                          "a message box")

    def wait_box(self):
        """The failure box once it is open, as Win32Window's wait_box."""
        return self.wait_message_box()

    def box_text(self, box):
        return box_text(box)

    def close_box_with_ok(self, box):
        """Clicks the OK button of a message box and waits for it to go."""
        buttons = find_all(box, "push button", "OK")
        assert len(buttons) == 1, f"expected one OK button, found {box_buttons(box)}"
        self.desktop.click(*centre(buttons[0]))
        self.wait_no_message_box()

    def wait_no_message_box(self):
        wait_until(lambda: not self.message_boxes(), ACTION_TIMEOUT,
                   "the message box to close")


def box_text(box):
    """The message of a box: its labels' texts, joined."""
    return "\n".join(fresh(a).name for a in find_all(box, "label") if a.name)


def box_buttons(box):
    return [a.name for a in find_all(box, "push button")]
