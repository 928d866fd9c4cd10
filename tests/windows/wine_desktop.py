"""Рублемер for Windows used as a user would, under Wine: a private Xvfb
server with openbox (tests/e2e's Desktop), the program run through the
build's Wine (wine/run: the build's own prefix), real input from xdotool,
and the window read back through its own controls by window_probe.exe, a
console program that asks them with ordinary window messages."""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from desktop import ACTION_TIMEOUT, START_TIMEOUT, Desktop, split_ppm, wait_until  # noqa: E402

TITLE = "Рублемер"
INTERNATIONAL = r"HKCU\Control Panel\International"
# Windows' show commands (STARTUPINFO's wShowWindow, ShowWindow).
SW_MINIMIZE, SW_RESTORE = 6, 9


def wine_run():
    return os.environ["RUBLEMER_WINE_RUN"]


def program_path():
    return os.environ["RUBLEMER_WINDOWS_EXE"]


class WineDesktop(Desktop):
    """An X server of its own with openbox, on which Windows programs of the
    build run under its Wine, in a prefix of the desktops' own
    (wine/prefix-desktop, made once a run) whose Wine server and Wine
    desktop are started afresh on this X server: a program whose Wine desktop
    lives on another X server ends with BadWindow when it loses the focus
    (Wine 10; cmake/wine.sh says why)."""

    def __init__(self):
        super().__init__(window_manager=True, accessibility=False)
        self.prefix = os.path.join(os.path.dirname(os.path.abspath(wine_run())), "prefix-desktop")

    def start(self):
        # The previous desktop's Wine server, and its Wine desktop, end first.
        self._end_wine_server()
        super().start()
        # openbox manages the program's windows, as a desktop's would (the
        # prefix's default leaves them unmanaged, for the tests without one).
        self.wine("reg", "add", r"HKCU\Software\Wine\AppDefaults\rublemer.exe\X11 Driver",
                  "/v", "Managed", "/d", "Y", "/f")
        return self

    def stop(self):
        super().stop()
        self._end_wine_server()

    def _end_wine_server(self):
        if not os.path.isdir(self.prefix):
            return
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "WINEPREFIX": self.prefix}
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, check=False, timeout=ACTION_TIMEOUT)
        subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, check=False, timeout=START_TIMEOUT)

    def wine_env(self):
        env = dict(self.env)
        env["RUBLEMER_KEEP_DISPLAY"] = "1"
        env["RUBLEMER_WINE_PREFIX"] = self.prefix
        return env

    def wine(self, *args, check=True, timeout=ACTION_TIMEOUT):
        """Runs a Windows program of the build's Wine to its end; its output."""
        return subprocess.run([wine_run(), *args], env=self.wine_env(), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, check=check, timeout=timeout)

    def probe(self, *args):
        """What window_probe.exe says, as read from its JSON."""
        result = self.wine(os.environ["RUBLEMER_WINDOW_PROBE"], *[str(a) for a in args])
        return json.loads(result.stdout) if result.stdout.strip() else None

    def set_decimal_separator(self, separator):
        """The user's decimal separator, for programs started from now on."""
        self.wine("reg", "add", INTERNATIONAL, "/v", "sDecimal", "/d", separator, "/f")

    def launch_windows(self, exe=None, show=None):
        """Starts a Windows program; show names a start-up show command
        (start's /max or /min), as a shortcut set to run maximised or
        minimised asks."""
        exe = exe or program_path()
        if show:
            args = [wine_run(), "start", "/wait", show, "/unix", exe]
        else:
            args = [wine_run(), exe]
        return self.start_program(args, self.wine_env())

    def screen_pixels(self, x, y, width, height):
        """Rows of (r, g, b) of a part of the screen."""
        data = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                               "+repage", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, check=True, timeout=ACTION_TIMEOUT).stdout
        header, body = split_ppm(data)
        if header != (width, height):
            raise AssertionError(f"asked for {width}x{height} pixels, got {header}")
        return [[tuple(body[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)]
                for r in range(height)]


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


ES_READONLY = 0x0800


def is_field(control):
    """An EDIT the user types into: the result line is a read-only one."""
    return control["class"].lower() == "edit" and not control["style"] & ES_READONLY


def is_result_line(control):
    """The label that reads "=" at start: selectable, a read-only EDIT."""
    kind = control["class"].lower()
    return control["text"] == "=" and (kind == "static" or (kind == "edit" and control["style"] & ES_READONLY))


class Win32Window:
    """The program's main window, found by its title, and its controls:
    the two fields (Edit, top to bottom), the buttons (by caption), the
    result line (the label that reads "=" at start) and the picture."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program
        self.hwnd = wait_until(self._find, START_TIMEOUT, "the program's window to be shown")
        controls = wait_until(lambda: self._controls_ready(), START_TIMEOUT, "the window's controls")
        self.fields = [c["hwnd"] for c in sorted((c for c in controls if is_field(c)),
                                                 key=lambda c: c["rect"][1])]
        self.buttons = {c["text"]: c["hwnd"] for c in controls if c["class"].lower() == "button"}
        self.result = next(c["hwnd"] for c in controls if is_result_line(c))
        self.names = {self.fields[0]: "Edit1", self.fields[1]: "Edit2",
                      self.buttons["Пересчет"]: "Button1", self.buttons["Завершить"]: "Button2"}
        # Where each is on the screen as the window opened, for clicks.
        self.rects = {c["hwnd"]: c["rect"] for c in controls}

    def _find(self):
        """The visible window titled TITLE that holds the two fields."""
        if not self.program.running():
            raise AssertionError(f"the program ended with code {self.program.proc.returncode}")
        mains = []
        for window in self.desktop.probe("windows", TITLE) or []:
            if window["visible"] and window["class"] != "#32770":
                controls = self.desktop.probe("controls", window["hwnd"]) or []
                if sum(is_field(c) for c in controls) == 2:
                    mains.append(window["hwnd"])
        return mains[0] if len(mains) == 1 else None

    def _controls_ready(self):
        controls = self.desktop.probe("controls", self.hwnd)
        edits = [c for c in controls if is_field(c)]
        captions = {c["text"] for c in controls if c["class"].lower() == "button"}
        results = [c for c in controls if is_result_line(c)]
        if len(edits) == 2 and {"Пересчет", "Завершить"} <= captions and len(results) == 1:
            return controls
        return None

    # --- reading --------------------------------------------------------

    def state(self):
        """The main window's own entry of `window_probe windows`."""
        return next(w for w in self.desktop.probe("windows", TITLE) if w["hwnd"] == self.hwnd)

    def control(self, hwnd):
        return next(c for c in self.desktop.probe("controls", self.hwnd) if c["hwnd"] == hwnd)

    def text(self, hwnd):
        return self.desktop.probe("text", hwnd)

    def field_text(self, index):
        return self.text(self.fields[index])

    def result_line(self):
        return self.text(self.result)

    def focused_name(self):
        focus = self.desktop.probe("focus", self.hwnd)["focus"]
        return self.names.get(focus, f"window {focus}")

    def wait_focus(self, name):
        wait_until(lambda: self.focused_name() == name, ACTION_TIMEOUT, f"the focus on {name} "
                   f"(it is on {self.focused_name()})")

    # --- real input -------------------------------------------------------

    def click_control(self, hwnd):
        """A click in the middle of a control, where it was as the window opened."""
        self.desktop.click(*centre(self.rects[hwnd]))

    def click(self, caption):
        self.click_control(self.buttons[caption])

    def press_key(self, *keys):
        self.desktop.key(*keys)

    def fill(self, index, text):
        """Clicks into a field, removes what it holds and types text."""
        self.click_control(self.fields[index])
        self.wait_focus(("Edit1", "Edit2")[index])
        self.desktop.key("Home", "shift+End", "Delete")
        if text:
            self.desktop.type_text(text)
        wait_until(lambda: self.field_text(index) == text, ACTION_TIMEOUT,
                   f"the field to hold {text!r}")

    def fill_both(self, rate, price):
        self.fill(0, rate)
        self.fill(1, price)

    def wait_result(self, text):
        wait_until(lambda: self.result_line() == text, ACTION_TIMEOUT,
                   f"the result line {text!r} (it is {self.result_line()!r})")

    # --- the failure box ---------------------------------------------------

    def boxes(self):
        """The open message boxes: dialogs titled TITLE."""
        return [w for w in self.desktop.probe("windows", TITLE) or []
                if w["class"] == "#32770" and w["visible"]]

    def wait_box(self):
        return wait_until(lambda: (self.boxes() or [None])[0], ACTION_TIMEOUT, "a message box")

    def box_text(self, box):
        """The box's message: the texts of its controls but the buttons, joined."""
        return "\n".join(c["text"] for c in self.desktop.probe("controls", box["hwnd"])
                         if c["class"].lower() != "button" and c["text"])

    def box_buttons(self, box):
        return [c["text"] for c in self.desktop.probe("controls", box["hwnd"])
                if c["class"].lower() == "button"]

    def close_box_with_ok(self, box):
        ok = [c for c in self.desktop.probe("controls", box["hwnd"])
              if c["class"].lower() == "button" and c["text"] == "OK"]
        assert len(ok) == 1, f"expected one OK button, found {self.box_buttons(box)}"
        self.desktop.click(*centre(ok[0]["rect"]))
        self.wait_no_box()

    def wait_no_box(self):
        wait_until(lambda: not self.boxes(), ACTION_TIMEOUT, "the message box to close")
