"""A private desktop for end-to-end tests: an Xvfb server, optionally the
openbox window manager, and a D-Bus session with the accessibility bus, all
owned by one Desktop object and ended by it on every way out.

Programs are driven the way a user and assistive technology would: X input
through xdotool, window manager actions, AT-SPI for reading the controls,
screen pixels, signals and exit codes.

Only the standard library and pyatspi (imported once the session bus of the
desktop is known) are used.
"""

import atexit
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

# Upper bounds for every wait; nothing here waits without one.
START_TIMEOUT = 20.0
ACTION_TIMEOUT = 10.0
POLL_INTERVAL = 0.05

_PR_SET_PDEATHSIG = 1
_session_bus_taken = False
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    """Runs in each started child: its own process group, and SIGKILL when
    the test process goes away, however it ends."""
    os.setsid()
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _end_group(proc, grace=3.0):
    """Ends a process started by this module and everything in its group."""
    if proc is None or proc.poll() is not None and not _group_alive(proc.pid):
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            continue
        if not _group_alive(proc.pid):
            return


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except (ProcessLookupError, PermissionError):
        return False


def wait_until(predicate, timeout, what):
    """Polls predicate until it returns a true value, which is returned.
    Raises AssertionError naming `what` once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the thing polled for may not exist yet
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL_INTERVAL)


def _read_line_from_fd(fd, timeout, what):
    """Reads one line that a starting server writes to fd."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"timed out waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what}: the server ended before saying it")
        data += chunk
    return data.decode().strip()


class Program:
    """One run of a program under test on a Desktop."""

    def __init__(self, desktop, proc, stdout_path, stderr_path):
        self.desktop = desktop
        self.proc = proc
        self.pid = proc.pid
        self._stdout_path = stdout_path
        self._stderr_path = stderr_path

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=ACTION_TIMEOUT):
        """The exit code, or AssertionError if the program is still running
        after timeout seconds. A death by signal is the negative signal."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program is still running after {timeout:.0f} s") from None

    def stderr(self):
        with open(self._stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stdout(self):
        with open(self._stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop(self):
        _end_group(self.proc)

    # --- X windows -----------------------------------------------------

    def visible_windows(self):
        """Ids of the program's mapped top-level windows (by _NET_WM_PID)."""
        result = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                                  check=False)
        return sorted(int(w) for w in result.stdout.split())

    def main_window(self, timeout=START_TIMEOUT):
        """The X id of the program's one visible top-level window."""
        return wait_until(self._single_window, timeout, "the program's window to be shown")

    def _single_window(self):
        if not self.running():
            raise AssertionError(f"the program ended with code {self.proc.returncode}: "
                                 f"{self.stderr()}")
        windows = self.visible_windows()
        return windows[0] if len(windows) == 1 else None

    # --- AT-SPI -----------------------------------------------------------

    def accessible(self, timeout=START_TIMEOUT):
        """The program's AT-SPI application object."""
        def find():
            if not self.running():
                raise AssertionError(f"the program ended with code {self.proc.returncode}")
            desktop = self.desktop.atspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == self.pid and app.childCount > 0:
                    return app
            return None
        return wait_until(find, timeout, "the program on the accessibility bus")


class Desktop:
    """Xvfb (+ openbox) (+ a D-Bus session with AT-SPI) in a private folder.

    Use as a context manager, or call start() and stop(). One Desktop per
    test process: libatspi keeps its bus connection for the life of the
    process.
    """

    def __init__(self, window_manager=True, accessibility=True, screen="1280x1024x24",
                 xft_dpi=None):
        self.window_manager = window_manager
        self.accessibility = accessibility
        self.screen = screen
        self.xft_dpi = xft_dpi
        self.root = None
        self.display = None
        self.env = {}
        self.atspi = None
        self._procs = []
        self._programs = []

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    # --- life --------------------------------------------------------------

    def start(self):
        atexit.register(self.stop)
        self.root = tempfile.mkdtemp(prefix="rublemer-e2e-")
        dirs = {name: os.path.join(self.root, name) for name in
                ("home", "config", "runtime", "cache", "data")}
        for path in dirs.values():
            os.mkdir(path, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": dirs["home"],
            "XDG_CONFIG_HOME": dirs["config"],
            "XDG_RUNTIME_DIR": dirs["runtime"],
            "XDG_CACHE_HOME": dirs["cache"],
            "XDG_DATA_HOME": dirs["data"],
            # Regional settings live in a private key file, never the host's.
            "GSETTINGS_BACKEND": "keyfile",
            "LANG": "C.UTF-8",
        }
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        self._start_x()
        if self.xft_dpi:
            self._set_resources(f"Xft.dpi: {self.xft_dpi}\n")
        if self.window_manager:
            self._start_window_manager()
        if self.accessibility:
            self._start_session_bus()
        return self

    def stop(self):
        for program in self._programs:
            program.stop()
        self._programs = []
        for proc in reversed(self._procs):
            _end_group(proc)
        self._procs = []
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def _spawn(self, args, env=None, log=None, **kwargs):
        out = open(os.path.join(self.root, log or os.path.basename(args[0]) + ".log"), "ab")
        with out:
            proc = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=out, preexec_fn=_die_with_parent,
                                    **kwargs)
        self._procs.append(proc)
        return proc

    def _spawn_telling(self, args, what):
        """Starts args, in which {fd} stands for a descriptor on which the
        process writes one line (a display number, a bus address); returns
        that line."""
        read_fd, write_fd = os.pipe()
        try:
            self._spawn([a.format(fd=write_fd) for a in args], pass_fds=(write_fd,))
            os.close(write_fd)
            write_fd = None
            return _read_line_from_fd(read_fd, START_TIMEOUT, what)
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)

    def _start_x(self):
        number = self._spawn_telling(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.screen,
             "-dpi", "96", "-nolisten", "tcp", "-noreset"], "Xvfb's display number")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display

    def _set_resources(self, text):
        """Merges X resources, as a desktop's settings daemon would."""
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=text, text=True, env=self.env,
                       check=True, timeout=ACTION_TIMEOUT)

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"])
        wait_until(lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout,
            START_TIMEOUT, "openbox to manage the screen")

    def _start_session_bus(self):
        global _session_bus_taken
        if _session_bus_taken:
            raise RuntimeError("one accessible Desktop per process: libatspi keeps the "
                               "first session bus it connects to")
        _session_bus_taken = True
        address = self._spawn_telling(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            "the session bus address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # This process reads the programs over AT-SPI on the same buses.
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[name] = self.env[name]
        import pyatspi  # noqa: E402  (needs the session bus set above)
        self.atspi = pyatspi
        # Asking for the desktop starts the accessibility bus, so that the
        # programs started later find it at once.
        wait_until(lambda: pyatspi.Registry.getDesktop(0) is not None, START_TIMEOUT,
                   "the accessibility bus")

    # --- running things ----------------------------------------------------

    def run(self, args, check=True, timeout=ACTION_TIMEOUT, env=None):
        """Runs a short command on this desktop; its output as text."""
        return subprocess.run(args, env=env or self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, check=check, timeout=timeout)

    def launch(self, exe, env=None, unset=()):
        """Starts a program on this desktop with the desktop's environment,
        changed by env (a dict) and without the variables named in unset."""
        program_env = dict(self.env)
        program_env["QT_QPA_PLATFORM"] = "xcb"
        if self.accessibility:
            program_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        program_env.update(env or {})
        for name in unset:
            program_env.pop(name, None)
        return self.start_program([exe], program_env)

    def start_program(self, args, env):
        """Starts args as a program under test, its output in files of the
        desktop's folder; it is ended with the desktop if still running."""
        n = len(self._programs)
        stdout_path = os.path.join(self.root, f"program{n}.out")
        stderr_path = os.path.join(self.root, f"program{n}.err")
        with open(stdout_path, "wb") as out, open(stderr_path, "wb") as err:
            proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, preexec_fn=_die_with_parent)
        program = Program(self, proc, stdout_path, stderr_path)
        self._programs.append(program)
        return program

    def gsettings_set(self, schema, key, value):
        self.run(["gsettings", "set", schema, key, value])

    # --- input ---------------------------------------------------------------

    def xdotool(self, *args):
        return self.run(["xdotool", *args]).stdout

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        # "--": a text may begin with a minus sign.
        self.xdotool("type", "--delay", "20", "--", text)

    def click(self, x, y):
        """A left click at screen position (x, y)."""
        self.xdotool("mousemove", str(x), str(y), "sleep", "0.1", "click", "1")

    def active_window(self):
        result = self.run(["xdotool", "getactivewindow"], check=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    # --- windows and pixels ---------------------------------------------

    def window_name(self, window):
        out = self.run(["xprop", "-id", str(window), "_NET_WM_NAME"]).stdout
        # _NET_WM_NAME(UTF8_STRING) = "Рублемер"
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        return value[1:-1] if value.startswith('"') else value

    def icon_sizes(self, window):
        """The sizes in the window's _NET_WM_ICON, as (width, height) pairs."""
        out = self.run(["xprop", "-id", str(window), "_NET_WM_ICON"]).stdout
        return [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\):", out)]

    def geometry(self, window):
        """The window's client area on the screen: x, y, width, height."""
        return self._xwininfo(["-id", str(window)])

    def frame_geometry(self, window):
        """The window with its window manager frame: x, y, width, height.
        The frame is the window's ancestor just below the root window."""
        frame = window
        while True:
            out = self.run(["xwininfo", "-tree", "-id", str(frame)]).stdout
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)
            if parent == root:
                return self._xwininfo(["-id", str(frame)])
            frame = parent

    def _xwininfo(self, args):
        out = self.run(["xwininfo", *args]).stdout
        fields = {}
        for line in out.splitlines():
            if ":" in line:
                name, value = line.split(":", 1)
                fields[name.strip()] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def pixels(self, window, x, y, width, height):
        """Rows of (r, g, b) of a part of the window, in its own coordinates."""
        tool = os.environ["RUBLEMER_X11_WINDOW_TOOL"]
        data = subprocess.run([tool, "pixels", str(window), str(x), str(y), str(width),
                               str(height)], env=self.env, capture_output=True, check=True,
                              timeout=ACTION_TIMEOUT).stdout
        header, body = split_ppm(data)
        if header != (width, height):
            raise AssertionError(f"asked for {width}x{height} pixels, got {header}")
        return [[tuple(body[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)]
                for r in range(height)]

    def primary_selection(self):
        """The text of the X11 PRIMARY selection, or None when it has none."""
        result = subprocess.run([os.environ["RUBLEMER_X11_WINDOW_TOOL"], "primary", "0"],
                                env=self.env, capture_output=True, timeout=ACTION_TIMEOUT)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    def drag(self, start, end):
        """A drag with the left button held, from one screen point to another."""
        self.xdotool("mousemove", str(start[0]), str(start[1]), "sleep", "0.1", "mousedown", "1",
                     "mousemove", str((start[0] + end[0]) // 2), str(start[1]), "sleep", "0.1",
                     "mousemove", str(end[0]), str(end[1]), "sleep", "0.1", "mouseup", "1")

    def send_close_request(self, window, through_window_manager=False):
        self._window_tool("net-close" if through_window_manager else "close", window)

    def maximize(self, window):
        self._window_tool("maximize", window)

    def _window_tool(self, command, window):
        subprocess.run([os.environ["RUBLEMER_X11_WINDOW_TOOL"], command, str(window)],
                       env=self.env, check=True, timeout=ACTION_TIMEOUT)


def split_ppm(data):
    """(width, height) and the pixel bytes of a binary PPM with maxval 255."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace() or data[pos:pos + 1] == b"#":
            if data[pos:pos + 1] == b"#":  # a comment runs to the end of its line
                pos = data.index(b"\n", pos)
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise AssertionError("not a binary PPM image")
    return (int(fields[1]), int(fields[2])), data[pos + 1:]


# --- reading programs over AT-SPI -------------------------------------------

def walk(accessible):
    """accessible and all its descendants, depth first."""
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def fresh(accessible):
    """Drops what libatspi remembers of the object, so that the next read
    asks the program."""
    accessible.clear_cache()
    return accessible


def has_role(accessible, role_name):
    """Whether the object has the AT-SPI role of that name ("push button",
    "scroll bar"). Compared as the role itself, not its name, which differs
    between at-spi2-core versions ("push button" before 2.56, "button" from
    it on)."""
    import pyatspi
    return accessible.getRole() == getattr(pyatspi, "ROLE_" + role_name.upper().replace(" ", "_"))


def find_all(root, role_name, name=None):
    return [a for a in walk(fresh(root)) if has_role(a, role_name) and
            (name is None or fresh(a).name == name)]


def extents(accessible, relative_to=None):
    """x, y, width, height on the screen, or relative to another object."""
    import pyatspi
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x, box.y
    if relative_to is not None:
        origin = relative_to.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = x - origin.x, y - origin.y
    return (x, y, box.width, box.height)


def has_state(accessible, state):
    return fresh(accessible).getState().contains(state)


def centre(accessible):
    x, y, w, h = extents(accessible)
    return (x + w // 2, y + h // 2)
