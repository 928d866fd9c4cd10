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
ctest --test-dir "$out" --output-on-failure -j"$jobs"
status=$?
ran=$(date +%s)
result=passed
[[ $status -eq 0 ]] || result=FAILED
echo "== windows: tests $result; build $((built - start)) s, Wine prefix $((prepared - built)) s," \
     "tests $((ran - prepared)) s"
exit $status
