#!/usr/bin/env bash
# Takes the README's screenshot: Рублемер's window, frame included, after
# converting 3 dollars at 62,5 roubles, on a private Xvfb server with openbox.
#   tools/screenshot.sh [EXECUTABLE] [OUTPUT]    (build/rublemer, docs/screenshot.png)
# Builds nothing; run `make build` first.
set -euo pipefail
exe=${1:-build/rublemer}
out=${2:-docs/screenshot.png}
[[ -x "$exe" ]] || { echo "$exe: no such executable; build the program first" >&2; exit 1; }

work=$(mktemp -d /tmp/rublemer-screenshot-XXXXXX)
groups=()
cleanup() {
  for pgid in "${groups[@]}"; do kill -TERM -- "-$pgid" 2>/dev/null || true; done
  sleep 0.2
  for pgid in "${groups[@]}"; do kill -KILL -- "-$pgid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() {  # wait_for SECONDS DESCRIPTION COMMAND...
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for $what" >&2
      exit 1
    fi
    sleep 0.1
  done
}

mkdir -m 700 "$work/home" "$work/config" "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export GSETTINGS_BACKEND=keyfile LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
groups+=($!)
wait_for 20 "Xvfb" test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
setsid openbox --sm-disable >"$work/openbox.log" 2>&1 &
groups+=($!)
wait_for 20 "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

LANG=ru_RU.UTF-8 setsid "$exe" >"$work/program.log" 2>&1 &
program=$!
groups+=("$program")
wait_for 20 "the program's window" xdotool search --onlyvisible --pid "$program"
window=$(xdotool search --onlyvisible --pid "$program" | head -n1)
wait_for 10 "the window to be active" sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
sleep 0.5

# The focus starts in the rate field.
xdotool type --delay 30 "62,5"
xdotool key Tab
xdotool type --delay 30 "3"
# Пересчет lies at (24, 136), 97 x 33, in the client area.
xdotool mousemove --window "$window" 72 152 sleep 0.1 click 1
sleep 0.3
xdotool mousemove 1200 1000
sleep 1

# The frame is the window's ancestor just below the root window.
frame=$window
while :; do
  tree=$(xwininfo -tree -id "$frame")
  root=$(sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
  parent=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
  [[ $((parent)) -eq $((root)) ]] && break
  frame=$parent
done
mkdir -p "$(dirname "$out")"
import -window "$frame" "png:$work/shot.png"
mv "$work/shot.png" "$out"
echo "wrote $out"
