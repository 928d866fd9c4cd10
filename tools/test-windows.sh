#!/usr/bin/env bash
# Builds the Windows program and its tests with mingw-w64 (cmake/mingw-w64.cmake)
# in OUT and runs the tests under Wine: the unit tests through CTest's
# emulator and the end-to-end tests of the real program in windows of its
# own, all in a fresh Wine prefix of OUT's own (OUT/wine/prefix), which is
# made at the start of each run:
#   tools/test-windows.sh OUT JOBS WERROR
# Ends with the build's and the tests' times.
set -uo pipefail
cd "$(dirname "$0")/.."
out=$1 jobs=$2 werror=$3
wine_dir=$out/wine

echo "== windows: building the program and its tests with mingw-w64 in $out"
start=$(date +%s)
mkdir -p "$out"
if ! cmake -S . -B "$out" -DRUBLEMER_WERROR="$werror" \
       -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log" >&2
  echo "== windows: FAILED to configure" >&2
  exit 1
fi
if ! cmake --build "$out" -j"$jobs"; then
  echo "== windows: FAILED to build" >&2
  exit 1
fi
built=$(date +%s)

trap 'cmake/wine.sh "$wine_dir" stop' EXIT
if ! cmake/wine.sh "$wine_dir" start; then
  echo "== windows: FAILED to make the Wine prefix ($wine_dir/wineboot.log)" >&2
  exit 1
fi
prepared=$(date +%s)
# A test that fails is run once more before the step fails: now and then
# Wine itself loses a process of a loaded machine (its desktop process
# restarting, a program ended by BadWindow as it loses the focus), seen as
# a test failing in a few hundredths of a second and passing again. A test
# that fails twice fails the step, and every first failure is printed with
# its output and named again at the end, so that none goes unseen.
ctest --test-dir "$out" --output-on-failure -j"$jobs" --repeat until-pass:2 2>&1 | tee "$out/ctest.log"
status=${PIPESTATUS[0]}
ran=$(date +%s)
result=passed
[[ $status -eq 0 ]] || result=FAILED
again=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$out/ctest.log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*\*\*\*([A-Za-z]+).*/\1 (\2)/' | sort -u)
if [[ -n $again ]]; then
  echo "== windows: failed on a first run (each was run once more):"
  echo "$again" | sed 's/^/     /'
fi
echo "== windows: tests $result; build $((built - start)) s, Wine prefix $((prepared - built)) s," \
     "tests $((ran - prepared)) s"
exit $status
