#!/usr/bin/env bash
# Starts Рублемер from the build tree; says plainly what is wrong when there
# is no display to show its window on.
set -u
exe=${1:-build/rublemer}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<MSG
Рублемер is a desktop program and needs a display, but none is set
(DISPLAY and WAYLAND_DISPLAY are empty). Run 'make run' from a terminal in
your desktop session, or point DISPLAY at an X server, for example:
  Xvfb :5 & openbox --display :5 & DISPLAY=:5 make run
MSG
  exit 1
fi
exec "$exe"
