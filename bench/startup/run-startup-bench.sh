#!/usr/bin/env bash
# Start-up figures of Рублемер beside the Qt floor program, on a private Xvfb
# server: first without a window manager, then with openbox.
#   run-startup-bench.sh STARTUP_BENCH RUBLEMER FLOOR [startup_bench options]
# Options (see startup_bench): --runs N (30), --idle-runs M (3), --settle SECONDS (1),
# --idle SECONDS (10).
# The build tree holds a copy with the paths filled in: bench/startup/run-startup-bench.sh.
set -euo pipefail
if [[ $# -lt 3 ]]; then
  echo "usage: $0 STARTUP_BENCH RUBLEMER FLOOR [options]" >&2
  exit 2
fi
bench=$1 rublemer=$2 floor=$3
shift 3

source "$(dirname "$0")/../../tools/private-desktop.sh" startup
export LANG=ru_RU.UTF-8
unset QT_QPA_PLATFORM
start_xvfb

run() {  # run HEADING [options]: both programs under a private session bus
  echo "-- $1"
  shift
  dbus-run-session -- "$bench" "$@" rublemer="$rublemer" floor="$floor" \
    2> >(grep -v 'Failed to set fd limit' >&2)
}

echo "Start-up: exec to the first painted window (a mapped window of the process"
echo "whose client pixel (8, 8) shows the window colour), medians of the runs."
run "without a window manager" "$@"
start_openbox
run "with openbox" "$@"
