#!/usr/bin/env bash
# Figures of the Windows build under Wine beside the Linux build's, on this
# machine (not tests):
#   bench/windows/run-windows-bench.sh LINUX_BUILD WINDOWS_BUILD
# - the conversion benchmark (bench/conversion) built for Windows and run
#   under Wine, beside the Linux build's: ParseNumber, FormatNumber and
#   Recalculate of each form, and the ratio Windows / Linux (target: within
#   1.10), from three runs of each in turns; and one heap block of a
#   number's string by each way a Windows program has to the heap;
# - start-up under Wine, from exec to the first painted window (the Linux
#   build's startup_bench), of rublemer.exe beside startup_floor_win32.exe,
#   the least Win32 program with the same kinds of controls and the same
#   kind of manifest, both started the same way through the build's Wine,
#   on a private Xvfb with openbox, after one run of each that is not
#   counted (target: within 1.10 of the floor).
set -euo pipefail
linux=$1 windows=$2
here=$(cd "$(dirname "$0")" && pwd)
set -a
source "$windows/bench/windows/programs.env"
set +a

echo "-- conversion: Linux and Windows under Wine in turns, 3 pairs of runs, the fastest of 9 repetitions each"
python3 "$here/compare_conversion.py" "$linux/bench/conversion/bench_conversion" \
  "$RUBLEMER_WINE_RUN" "$RUBLEMER_WINDOWS_CONVERSION_BENCH"
echo "-- a heap block of a number's string under Wine, by each way to the heap"
"$RUBLEMER_WINE_RUN" "$RUBLEMER_WINDOWS_HEAP_BENCH" --benchmark_min_time=0.05 | grep -E "^(Benchmark|-+$|.*_min )"

if [[ -z ${RUBLEMER_WINDOWS_EXE:-} ]]; then
  echo "-- start-up under Wine: no rublemer.exe in $windows yet"
  exit 0
fi
source "$here/../../tools/private-desktop.sh" windows-startup
launchers=$work/launchers
mkdir -p "$launchers"
for name in rublemer floor; do
  exe=$RUBLEMER_WINDOWS_EXE
  [[ $name == floor ]] && exe=$RUBLEMER_WINDOWS_FLOOR
  # The program in the launcher's place: startup_bench knows its windows by
  # their process id.
  printf '#!/bin/sh\nRUBLEMER_KEEP_DISPLAY=1 RUBLEMER_WINE_EXEC=1 exec "%s" "%s"\n' "$RUBLEMER_WINE_RUN" "$exe" \
    >"$launchers/$name"
  chmod +x "$launchers/$name"
done
start_xvfb
start_openbox
# Both windows managed by openbox, as on a desktop.
for exe in rublemer.exe startup_floor_win32.exe; do
  RUBLEMER_KEEP_DISPLAY=1 "$RUBLEMER_WINE_RUN" reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\X11 Driver" \
    /v Managed /d Y /f >/dev/null 2>&1
done
# One run of each first, not counted: the first window of a session on a
# display starts Wine's desktop process (explorer.exe /desktop), which waits
# about 10 s for the RpcSs service here before the window is shown, and the
# first start of each program reads its executable from the disk.
"$linux/bench/startup/startup_bench" --idle-runs 0 --runs 1 --settle 0 \
  rublemer="$launchers/rublemer" floor="$launchers/floor" >/dev/null
echo "-- start-up under Wine with openbox: exec to the first painted window, a Wine server kept running"
"$linux/bench/startup/startup_bench" --idle-runs 0 --runs 20 rublemer="$launchers/rublemer" floor="$launchers/floor"
