#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (each fuzz/DIR/fuzz_NAME.cpp) for
# SECONDS, each growing a working corpus of its own, fuzz/corpus-work/NAME/
# (not committed), from its committed seeds in fuzz/DIR/corpus/. A finding
# (crash, leak, time-out, memory limit) is kept in fuzz/corpus-work/NAME-findings/
# and the target is started again for the time left, until the time is used
# or it finds the same fault again. At the end: each target's runs and
# findings; the status is 1 when a target found something or was not built.
#   tools/fuzz-long.sh FUZZ_BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen

summary=()
failed=0

# The number of inputs a finished libFuzzer run executed, from its log.
runs_in() {
  local units
  units=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -n 1)
  if [[ -z "$units" ]]; then
    # Ended without its final statistics: its last status line.
    units=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$1" | tail -n 1)
  fi
  echo "${units:-0}"
}

findings_in() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort
}

for source in "$root"/fuzz/*/fuzz_*.cpp; do
  dir=$(basename "$(dirname "$source")")
  target=$(basename "$source" .cpp)
  name=${target#fuzz_}
  exe="$build/fuzz/$dir/$target"
  if [[ ! -x "$exe" ]]; then
    summary+=("$(printf '%-22s not built (%s)' "$target" "$exe")")
    failed=1
    continue
  fi
  work="$root/fuzz/corpus-work/$name"
  found="$root/fuzz/corpus-work/$name-findings"
  log="$root/fuzz/corpus-work/$name.log"
  mkdir -p "$work" "$found"
  : >"$log"
  before=$(findings_in "$found")
  echo "== $target for ${seconds}s (corpus $work, log $log)"
  runs=0
  note=""
  deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    known=$(findings_in "$found")
    one="$log.run"
    status=0
    "$exe" -max_total_time=$((deadline - SECONDS)) -max_len=4096 -rss_limit_mb=2048 -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$found/" "$work" "$root/fuzz/$dir/corpus" \
      >"$one" 2>&1 || status=$?
    cat "$one" >>"$log"
    runs=$((runs + $(runs_in "$one")))
    rm -f "$one"
    ((status == 0)) && break
    now=$(findings_in "$found")
    if [[ "$now" == "$known" ]]; then
      # Nothing new: the same fault again, or a failure that is no finding.
      if [[ -z "$now" || "$now" == "$before" ]]; then
        note="  (ended with status $status without a finding: see $log)"
        failed=1
      fi
      break
    fi
    echo "   found: $(comm -13 <(echo "$known") <(echo "$now") | tr '\n' ' ')"
  done
  new=$(comm -13 <(echo "$before") <(findings_in "$found") | sed '/^$/d' | wc -l)
  ((new > 0)) && failed=1
  summary+=("$(printf '%-22s %12s runs  %3d findings%s' "$target" "$runs" "$new" "$note")")
done

echo "== runs and findings in ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"
