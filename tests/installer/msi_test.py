#!/usr/bin/env python3
"""The Windows installer as a Windows user meets it, under Wine.

    msi_test.py WORKDIR NEW.msi NEW_VERSION OLD.msi OLD_VERSION PROGRAM.exe ICON.ico PROBE.exe

PROGRAM and ICON are what the packages install; PROBE is shortcut_probe.exe,
which reads a shortcut back through the Shell.

In a fresh Wine prefix of its own (WORKDIR/prefix) and on an X display of its
own: the older package installed, then the newer one over it (one program,
one uninstall entry, the newer version), the older one refused over the
newer; the Start menu's shortcut and the uninstall entry as a user sees them;
the installed program started through the shortcut and closed; then the
newer package uninstalled, after which the prefix's files and registry are
what they were before the first install.
"""

import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from wine_prefix import check, run_in_fresh_prefix, z_path  # noqa: E402

NAME = "Рублемер"
PUBLISHER = "Рублемер developers"
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
# What Windows Installer keeps of its own after its first run, whatever it
# installed: its cache folders and its keys for products, features,
# components and upgrade codes, left empty.
INSTALLER_OWN = (
    re.compile(r"^file users/[^/]+/AppData/Roaming/Microsoft/Installer$"),
    re.compile(r"^file windows/Installer$"),
    re.compile(r"^key HKEY_CURRENT_USER\\Software\\Microsoft\\Installer"
               r"(\\(Features|Products|UpgradeCodes))?$", re.I),
    re.compile(r"^key HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer"
               r"\\(UpgradeCodes|UserData(\\S-[0-9-]+(\\(Components|Products))?)?)$", re.I),
)


def reg_string(value):
    check(value.startswith('"') and value.endswith('"'), f"not a string value: {value}")
    return value[1:-1].replace('\\\\', '\\').replace('\\"', '"')


def snapshot(wine):
    """Every file and folder of drive C: and every key and value of the
    user's registry and of the machine's software, one line each (the rest
    of the machine's registry is Wine's view of the hardware)."""
    lines = set()
    root = wine.drive_c()
    for path in root.rglob("*"):
        lines.add("file " + path.relative_to(root).as_posix())
    for hive in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE\\Software"):
        for key, values in wine.registry(hive).items():
            lines.add("key " + key)
            for name, value in values.items():
                lines.add(f"value {key} {name}={value}")
    return lines


def volatile(line):
    # Wine's own bookkeeping that any program run changes.
    return re.search(r"\\(Wine\\|Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones|"
                     r"Explorer\\|Session Manager|Control\\ComputerName|DynDaylight|"
                     r"Volatile Environment)", line, re.I) or \
        line.startswith("file users/") and "/AppData/Local/Temp" in line or \
        line.startswith("file windows/temp")


def uninstall_entries(wine):
    """Our uninstall entries: {(hive, product code): values}, found by name."""
    entries = {}
    for hive in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"):
        for key, values in wine.registry(hive + "\\" + UNINSTALL).items():
            if "DisplayName" in values and reg_string(values["DisplayName"]) == NAME:
                entries[(hive, key.rsplit("\\", 1)[1])] = values
    return entries


def installed_program(wine):
    return wine.user_folder() / "AppData/Local/Programs" / NAME / "rublemer.exe"


def shortcut(wine):
    return wine.user_folder() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs" / (NAME + ".lnk")


def install(wine, package, expect_success=True):
    code, out = wine.wine("msiexec", "/i", z_path(package), "/qn")
    if expect_success:
        check(code == 0, f"msiexec /i {package.name} /qn ended with {code}: {out}")
    return code


def check_one_installed(wine, version, program):
    entries = uninstall_entries(wine)
    check(len(entries) == 1, f"expected one uninstall entry named {NAME}, found {sorted(entries)}")
    (_, code), values = next(iter(entries.items()))
    check(reg_string(values.get("DisplayVersion", '""')) == version,
          f"the uninstall entry's version is {values.get('DisplayVersion')}, not {version}")
    check(reg_string(values.get("Publisher", '""')) == PUBLISHER,
          f"the uninstall entry's publisher is {values.get('Publisher')}")
    location = reg_string(values.get("InstallLocation", '""'))
    check(location.endswith("\\AppData\\Local\\Programs\\" + NAME + "\\"),
          f"the uninstall entry's folder is {location}")
    check("MsiExec.exe /X" + code in values.get("UninstallString", "") or
          code in bytes.fromhex(values.get("UninstallString", "hex(2):").split(":", 1)[1]
                                .replace(",", "")).decode("utf-16le", "replace"),
          f"the uninstall entry's command does not remove {code}")
    installed = installed_program(wine)
    check(installed.is_file(), f"{installed} is not installed")
    check(installed.read_bytes() == program.read_bytes(), f"{installed} is not the built program")
    return code


def windows_path(wine, path):
    return "C:\\" + str(path.relative_to(wine.drive_c())).replace("/", "\\")


def unix_path(wine, path):
    check(path[:3].upper() == "C:\\", f"{path} is not on drive C:")
    return wine.drive_c() / path[3:].replace("\\", "/")


def check_shortcut(wine, probe, icon):
    link = shortcut(wine)
    check(link.is_file(), f"no shortcut {link}")
    code, out = wine.wine(z_path(probe), windows_path(wine, link))
    check(code == 0, f"the shortcut does not read back: {out}")
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    program = windows_path(wine, installed_program(wine))
    check(fields.get("target") == program, f"the shortcut leads to {fields.get('target')}, not {program}")
    check(fields.get("arguments") == "", f"the shortcut passes arguments: {fields.get('arguments')}")
    check(fields.get("directory") == windows_path(wine, installed_program(wine).parent) + "\\",
          f"the shortcut starts in {fields.get('directory')}")
    check(fields.get("description") == "Пересчет долларов США в рубли",
          f"the shortcut's description is {fields.get('description')}")
    location, _, index = fields.get("icon", "").rpartition(",")
    check(location, f"the shortcut has no icon: {fields.get('icon')}")
    check(index == "0" and unix_path(wine, location).is_file() and
          unix_path(wine, location).read_bytes() == icon.read_bytes(),
          f"the shortcut's icon is {fields.get('icon')}, not the program's icon")
    return fields["target"], fields["directory"]


def start_as_the_shortcut_does(wine, target, directory):
    """Starts the shortcut's target in its folder, as the Start menu does,
    waits for the program's window, closes it as the user would, and
    returns the exit code. (Wine opens a .lnk through the path of its target
    in the ANSI code page, which loses the folder's Cyrillic name on a
    system whose code page is not 1251; Windows opens it through the link's
    Unicode item list, which the probe reads.)"""
    program = subprocess.Popen(["wine", "start", "/wait", "/d", directory, target], env=wine.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        window = ""
        while not window and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", f"^{NAME}$"], env=wine.env,
                                   capture_output=True, text=True, check=False)
            window = found.stdout.split()[0] if found.stdout.split() else ""
            if not window:
                check(program.poll() is None,
                      f"the program ended with {program.returncode} before showing a window")
                time.sleep(0.1)
        check(window, f"no window titled {NAME} within 30 s of starting the program")
        # WM_CLOSE, as the title bar's close button sends it.
        code, out = wine.wine("taskkill", "/im", "rublemer.exe")
        check(code == 0, f"taskkill ended with {code}: {out}")
        return program.wait(timeout=30)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    if len(sys.argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    workdir, new, new_version, old, old_version, program, icon, probe = sys.argv[1:9]
    workdir, program, icon = Path(workdir), Path(program), Path(icon)
    new, old, probe = Path(new).resolve(), Path(old).resolve(), Path(probe).resolve()

    def test(wine):
        before = snapshot(wine)

        install(wine, old)
        old_code = check_one_installed(wine, old_version, program)
        install(wine, new)
        new_code = check_one_installed(wine, new_version, program)
        check(new_code != old_code, "the two versions have the same product code")
        code = install(wine, old, expect_success=False)
        check(code != 0, "the older package installed over the newer one")
        check_one_installed(wine, new_version, program)

        target, directory = check_shortcut(wine, probe, icon)
        code = start_as_the_shortcut_does(wine, target, directory)
        check(code == 0, f"the installed program ended with {code}")

        code, out = wine.wine("msiexec", "/x", z_path(new), "/qn")
        check(code == 0, f"msiexec /x {new.name} /qn ended with {code}: {out}")
        after = snapshot(wine)
        left = sorted(line for line in after - before
                      if not volatile(line) and not any(p.search(line) for p in INSTALLER_OWN))
        gone = sorted(line for line in before - after if not volatile(line))
        check(not left, "left after uninstalling:\n  " + "\n  ".join(left))
        check(not gone, "gone after uninstalling that was there before:\n  " + "\n  ".join(gone))
        # Our own registry key, folders and shortcut, named once more.
        for path in (installed_program(wine).parent, shortcut(wine)):
            check(not path.exists(), f"{path} is left")
        return "installed, upgraded, refused the older version, started, uninstalled: nothing left"

    return run_in_fresh_prefix(workdir, test)


if __name__ == "__main__":
    sys.exit(main())
