#!/usr/bin/env bash
# Start-up figures of Рублемер beside the Qt floor program, on a private Xvfb
# server: first without a window manager, then with openbox.
#   run-startup-bench.sh STARTUP_BENCH RUBLEMER FLOOR [startup_bench options]
# Options (see startup_bench): --runs N (10), --settle SECONDS (1), --idle SECONDS (10).
# The build tree holds a copy with the paths filled in: bench/startup/run-startup-bench.sh.
set -euo pipefail
if [[ $# -lt 3 ]]; then
  echo "usage: $0 STARTUP_BENCH RUBLEMER FLOOR [options]" >&2
  exit 2
fi
bench=$1 rublemer=$2 floor=$3
shift 3

work=$(mktemp -d /tmp/rublemer-startup-XXXXXX)
groups=()
cleanup() {
  for pgid in "${groups[@]}"; do kill -TERM -- "-$pgid" 2>/dev/null || true; done
  sleep 0.2
  for pgid in "${groups[@]}"; do kill -KILL -- "-$pgid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A desktop of its own: nothing of the user's settings or sessions leaks in.
mkdir -m 700 "$work/home" "$work/config" "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export GSETTINGS_BACKEND=keyfile LANG=ru_RU.UTF-8
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

wait_for() {  # wait_for SECONDS DESCRIPTION COMMAND...
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for $what" >&2
      exit 1
    fi
    sleep 0.05
  done
}

setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
groups+=($!)
wait_for 20 "Xvfb" test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")

run() {  # run HEADING [options]: both programs under a private session bus
  echo "-- $1"
  shift
  dbus-run-session -- "$bench" "$@" rublemer="$rublemer" floor="$floor" \
    2> >(grep -v 'Failed to set fd limit' >&2)
}

echo "Start-up: exec to the first painted window (a mapped window of the process"
echo "whose client pixel (8, 8) shows the window colour), medians of the runs."
run "without a window manager" "$@"
setsid openbox --sm-disable >"$work/openbox.log" 2>&1 &
groups+=($!)
wait_for 20 "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
run "with openbox" "$@"
