"""A Wine prefix of a test's own, with an X display of its own: what the
Windows tests that change a prefix (installing, trusting an authority,
setting a proxy) share. Wine's quirks that it takes care of:

- WINEDEBUG=-all, else every start says that wine32 is missing;
- LANG fixed (C.UTF-8), as Wine resets a prefix's regional overrides when
  started with another locale than the one it was made with;
- a wineserver that outlives each program, started with its output
  nowhere, else it holds the caller's pipes open;
- HKCU\\Software\\Wine\\X11 Driver Managed=N: without a window manager Wine
  waits 2 s on each window's close otherwise;
- no Mono or Gecko installer while the prefix is made (they would ask to
  download).
"""

import os
import shutil
import subprocess
import sys
import tempfile


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Wine:
    def __init__(self, workdir):
        self.workdir = workdir
        self.prefix = workdir / "prefix"
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("WINEARCH", "WINESERVER", "WINELOADER"):
            self.env.pop(name, None)
        self.xvfb = None

    def start(self):
        shutil.rmtree(self.workdir, ignore_errors=True)
        self.workdir.mkdir(parents=True)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        check(number, "Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        # A server that outlives each program, started with its output
        # nowhere (else it holds the caller's pipes open).
        subprocess.run(["wineserver", "-p60"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        self.run(["wineboot", "-i"], env_extra={"WINEDLLOVERRIDES": "mscoree,mshtml="})
        # Without a window manager Wine waits 2 s on each window's close.
        self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def run(self, command, env_extra=None, timeout=120):
        env = dict(self.env, **(env_extra or {}))
        with tempfile.TemporaryFile() as out:
            result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=timeout, check=False)
            out.seek(0)
            return result.returncode, out.read().decode("utf-8", "replace")

    def wine(self, *args, timeout=120):
        return self.run(["wine", *args], timeout=timeout)

    def drive_c(self):
        return self.prefix / "drive_c"

    def user_folder(self):
        users = [p for p in (self.drive_c() / "users").iterdir() if p.name != "Public"]
        check(len(users) == 1, f"expected one user in the prefix, found {users}")
        return users[0]

    def registry(self, key):
        """The values under KEY, as {subkey path: {name: value}}."""
        out = self.workdir / "export.reg"
        code, _ = self.wine("reg", "export", key, z_path(out), "/y")
        if code != 0:
            return {}
        text = out.read_bytes().decode("utf-16")
        out.unlink()
        keys, current = {}, None
        for line in text.replace("\\\r\n  ", "").splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = keys.setdefault(line[1:-1], {})
            elif current is not None and "=" in line:
                name, value = line.split("=", 1)
                current[name.strip('"') if name != "@" else ""] = value
        return keys


def z_path(path):
    return "Z:" + str(path).replace("/", "\\")


def run_in_fresh_prefix(workdir, test):
    """Runs test(wine) in a fresh prefix at workdir with its display, ended
    on every way out; the exit status of the whole: 0 once test returns (the
    line it returns is printed), 1 when it fails, with the reason on
    standard error."""
    wine = Wine(workdir)
    try:
        wine.start()
        print(test(wine))
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        wine.stop()
