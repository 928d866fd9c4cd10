#!/bin/sh
# check_executable.sh EXE MAX_BYTES [LATE_DLLS]: the Windows executable EXE,
# stripped, is at most MAX_BYTES long, is a 64-bit x86 program, and imports
# only DLLs that every Windows has (no C++ runtime, libgcc, winpthread or
# other DLL that would have to lie beside it). Each DLL of LATE_DLLS (names
# apart by spaces) is loaded only at the first call of one of its functions:
# it is not among the imports loaded at start, and its name is in EXE for
# the delay-load helper.
set -eu
exe=$1 max=$2 late=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
x86_64-w64-mingw32-strip -o "$stripped" "$exe"
size=$(wc -c <"$stripped")
[ "$size" -le "$max" ] || fail "$(basename "$exe") is $size bytes stripped, more than $max"

headers=$(x86_64-w64-mingw32-objdump -p "$stripped")
echo "$headers" | grep -q '^Magic.*20b' || fail "$(basename "$exe") is not a 64-bit (PE32+) program"
echo "$headers" | grep -q 'file format pei-x86-64' || fail "$(basename "$exe") is not an x86-64 program"
imports=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "$(basename "$exe") imports no DLL at all"
# Windows' own DLLs: the kernel, windows, drawing, dialogs and controls,
# the shell, COM, accessibility, imaging, HTTP, themes and the system's C
# runtime.
own="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll
     oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll windowscodecs.dll
     winhttp.dll ws2_32.dll crypt32.dll bcrypt.dll dwmapi.dll shcore.dll imm32.dll uiautomationcore.dll"
for dll in $imports; do
  case " $(echo $own) " in
    *" $dll "*) ;;
    *) fail "$(basename "$exe") imports $dll, which is not one of Windows' own DLLs" ;;
  esac
done
for dll in $late; do
  case " $(echo $imports) " in
    *" $dll "*) fail "$(basename "$exe") loads $dll at start, where it was to be loaded at its first call" ;;
  esac
  # The delay-load descriptor names the DLL as it is given to LoadLibrary.
  grep -a -i -q -F "$dll" "$stripped" || fail "$(basename "$exe") does not name $dll, to load it later"
done
echo "$(basename "$exe"): $size bytes stripped (at most $max), imports" $imports${late:+; later: $late}
