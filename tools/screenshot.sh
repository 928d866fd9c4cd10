#!/usr/bin/env bash
# Takes the README's screenshot: Рублемер's window, frame included, after
# converting 3 dollars at 62,5 roubles, on a private Xvfb server with openbox.
#   tools/screenshot.sh [EXECUTABLE] [OUTPUT]    (build/rublemer, docs/screenshot.png)
# Builds nothing; run `make build` first.
set -euo pipefail
exe=${1:-build/rublemer}
out=${2:-docs/screenshot.png}
[[ -x "$exe" ]] || { echo "$exe: no such executable; build the program first" >&2; exit 1; }

source "$(dirname "$0")/private-desktop.sh" screenshot
export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
start_xvfb
start_openbox

LANG=ru_RU.UTF-8 spawn "$exe" >"$work/program.log" 2>&1
program=$spawned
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
