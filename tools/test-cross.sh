#!/usr/bin/env bash
# Cross-builds the plain C++ parts and their tests (tests/cross/) statically
# for each architecture named and runs the tests under qemu-user (i386
# natively), each in OUT/ARCH; zlib's source package, which all of them
# build, is fetched once into OUT/zlib:
#   tools/test-cross.sh OUT JOBS WERROR ARCH...
# Every architecture is tried even after one fails; the run fails when any
# did, and says which. Each one's build and test times are printed as it
# ends, and again at the end in a table with its count of tests.
set -uo pipefail
cd "$(dirname "$0")/.."
out=$1 jobs=$2 werror=$3
shift 3
mkdir -p "$out"
zlib_dir=$(cd "$out" && pwd)/zlib

failed=()
summary=()
total_tests=0 total_build=0 total_run=0
for arch in "$@"; do
  dir="$out/$arch"
  echo "== $arch: building the conversion, the official rate's plain C++, the definition stream and their tests in $dir"
  start=$(date +%s)
  mkdir -p "$dir"
  if ! cmake -S tests/cross -B "$dir" -DRUBLEMER_ARCH="$arch" -DRUBLEMER_WERROR="$werror" -DRUBLEMER_ZLIB_DIR="$zlib_dir" \
         -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "== $arch: FAILED to configure" >&2
    failed+=("$arch")
    summary+=("$(printf '%-12s %6s %8s %8s  %s' "$arch" - - - 'failed to configure')")
    continue
  fi
  if ! cmake --build "$dir" -j"$jobs"; then
    echo "== $arch: FAILED to build" >&2
    failed+=("$arch")
    summary+=("$(printf '%-12s %6s %8s %8s  %s' "$arch" - "$(($(date +%s) - start)) s" - 'failed to build')")
    continue
  fi
  built=$(date +%s)
  if ctest --test-dir "$dir" --output-on-failure -j"$jobs"; then
    result=passed
  else
    result=FAILED
    failed+=("$arch")
  fi
  ran=$(($(date +%s) - built))
  echo "== $arch: tests $result; build $((built - start)) s, tests $ran s"
  count=$(ctest --test-dir "$dir" -N | sed -n 's/^Total Tests: //p')
  summary+=("$(printf '%-12s %6s %8s %8s  %s' "$arch" "${count:-?}" "$((built - start)) s" "$ran s" "$result")")
  total_tests=$((total_tests + ${count:-0})) total_build=$((total_build + built - start)) total_run=$((total_run + ran))
done

echo "== Each architecture (a build starts from what $out held before it):"
printf '%-12s %6s %8s %8s  %s\n' architecture tests build tests result
printf '%s\n' "${summary[@]}"
printf '%-12s %6s %8s %8s\n' all "$total_tests" "$total_build s" "$total_run s"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "== The cross-built tests failed on: ${failed[*]}" >&2
  exit 1
fi
echo "== The cross-built tests passed on: $*"
