#!/usr/bin/env bash
# Runs every benchmark of the build tree and prints its figures, then those
# of the Windows build in BUILD_DIR/windows under Wine beside them.
#   tools/run-benchmarks.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
status=0
for bench in "$build"/bench/conversion/bench_conversion "$build"/bench/conversion/bench_conversion_soft \
             "$build"/bench/message_box/bench_message_box \
             "$build"/bench/official_rate/bench_official_rate "$build"/bench/official_rate/bench_reading \
             "$build"/bench/picture/bench_picture; do
  if [[ -x "$bench" ]]; then
    echo "== $(basename "$bench")"
    "$bench" || status=1
  fi
done
if [[ -x "$build/bench/startup/run-startup-bench.sh" ]]; then
  echo "== start-up"
  "$build/bench/startup/run-startup-bench.sh" || status=1
fi
# The Windows build under Wine beside this one, where it is built (make bench builds it).
if [[ -f "$build/windows/bench/windows/programs.env" ]]; then
  echo "== Windows, under Wine"
  "$(dirname "$0")/../bench/windows/run-windows-bench.sh" "$build" "$build/windows" || status=1
fi
exit $status
