#!/usr/bin/env bash
# Runs every benchmark of the build tree and prints its figures.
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
exit $status
