#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for SECONDS, growing a working corpus
# under fuzz/corpus-work/ (not committed) from the committed seeds.
#   tools/fuzz-long.sh FUZZ_BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
for target in conversion picture; do
  exe="$build/fuzz/$target/fuzz_$target"
  [[ -x "$exe" ]] || continue
  work="$root/fuzz/corpus-work/$target"
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  "$exe" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 "$work" "$root/fuzz/$target/corpus"
done
