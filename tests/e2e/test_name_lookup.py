"""Ending the program while the name of the rate's server is being looked
up and the lookup never ends (a name server that never answers): Завершить
and SIGTERM end it at once, with exit code 0, the normal way. The lookup
that never ends is preloaded into the program (stuck_lookup.c)."""

import os
import signal
import tempfile
import time

from desktop import ACTION_TIMEOUT, wait_until
from e2e_case import DesktopTestCase
from main_window import MainWindow
from test_official_rate import PROXY_VARIABLES

# Far longer than ending takes, far shorter than a lookup that never ends.
END_TIMEOUT = 5


class StuckNameLookup(DesktopTestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.begun = os.path.join(folder.name, "lookup-begun")
        env = {
            "RUBLEMER_RATE_URL": "https://rate.stuck-lookup.test/scripts/XML_daily.asp",
            "RUBLEMER_STUCK_LOOKUP_BEGUN": self.begun,
        }
        preload = "LD_PRELOAD=" + os.environ["RUBLEMER_STUCK_LOOKUP"]
        if os.environ.get("RUBLEMER_EMULATED"):
            # For the emulated program, not for the emulator.
            env["QEMU_SET_ENV"] = preload
        else:
            env["LD_PRELOAD"] = preload.split("=", 1)[1]
        if os.environ.get("RUBLEMER_SANITIZED"):
            # The sanitizer's runtime is not the first library then.
            env["ASAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                          "verify_asan_link_order=0")))
        self.program = self.launch(env=env, unset=PROXY_VARIABLES)
        self.window = MainWindow(self.desktop, self.program)
        self.window.press_key("F5")
        wait_until(lambda: os.path.exists(self.begun), ACTION_TIMEOUT, "the name lookup to begin")

    def assertEndsAtOnce(self):
        asked = time.monotonic()
        self.assertEndsWith(self.program, 0, timeout=END_TIMEOUT)
        print(f"ended {time.monotonic() - asked:.2f} s after it was asked to")

    def test_zavershit_does_not_wait_for_the_lookup(self):
        self.window.click("Завершить")
        self.assertEndsAtOnce()

    def test_sigterm_does_not_wait_for_the_lookup(self):
        self.program.proc.send_signal(signal.SIGTERM)
        self.assertEndsAtOnce()
