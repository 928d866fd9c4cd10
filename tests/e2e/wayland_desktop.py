"""A private Wayland desktop for end-to-end tests: Debian's weston on its
headless back end, with a D-Bus session and the accessibility bus, owned by
one object like the X11 Desktop.

Weston takes no injected input, so programs are driven the way assistive
technology drives them: texts set through AT-SPI's editable-text interface,
buttons pressed through their action."""

import os

from desktop import START_TIMEOUT, Desktop, wait_until

SOCKET = "wayland-rublemer"
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wayland_leaks.supp")


class WaylandDesktop(Desktop):
    def __init__(self):
        super().__init__(window_manager=False, accessibility=True)

    def _start_x(self):
        """The display server: weston instead of Xvfb, and no X display."""
        self._spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                     f"--socket={SOCKET}", "--width=1280", "--height=1024", "--idle-time=0"],
                    log="weston.log")
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)
        wait_until(lambda: os.path.exists(socket), START_TIMEOUT, "weston's socket")
        self.env["WAYLAND_DISPLAY"] = SOCKET
        self.env["DISPLAY"] = ""  # read by the session bus set-up; Qt sees none

    def launch(self, exe, env=None, unset=()):
        """Starts a program natively on weston (no X server runs at all).
        In a sanitizer build, the leaks of Qt's Wayland plugin are not the
        program's and are suppressed; full stacks let the suppressions see
        the plugin's frames under the allocations of its own plugins."""
        def options(name, extra):
            return ":".join(filter(None, (self.env.get(name), extra)))
        return super().launch(exe, env={
            "QT_QPA_PLATFORM": "wayland",
            "ASAN_OPTIONS": options("ASAN_OPTIONS", "fast_unwind_on_malloc=0"),
            "LSAN_OPTIONS": options("LSAN_OPTIONS", f"suppressions={LEAK_SUPPRESSIONS}"),
            **(env or {})}, unset=("DISPLAY", *unset))

    def weston_log(self):
        with open(os.path.join(self.root, "weston.log"), encoding="utf-8",
                  errors="replace") as f:
            return f.read()
