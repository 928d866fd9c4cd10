# A desktop of its own for scripts that show the program: a private Xvfb
# server, optionally openbox, and private home and settings folders, so that
# nothing of the user's settings or sessions leaks in. Everything started
# here is stopped when the script exits.
#   source tools/private-desktop.sh NAME     (NAME names the temp folder)
# Then: start_xvfb [DELAY], start_openbox, wait_for SECONDS WHAT COMMAND...,
# and `spawn COMMAND...` for a background process that is stopped at exit.

work=$(mktemp -d "/tmp/rublemer-$1-XXXXXX")
groups=()
cleanup() {
  for pgid in "${groups[@]}"; do kill -TERM -- "-$pgid" 2>/dev/null || true; done
  sleep 0.2
  for pgid in "${groups[@]}"; do kill -KILL -- "-$pgid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 700 "$work/home" "$work/config" "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
export GSETTINGS_BACKEND=keyfile
unset WAYLAND_DISPLAY

wait_for() {  # wait_for SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds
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

spawn() {  # spawn COMMAND...: in its own process group; sets $spawned
  setsid "$@" &
  spawned=$!
  groups+=("$spawned")
}

start_xvfb() {  # a 1280 x 1024 screen of 24 bits at 96 dpi; sets DISPLAY
  spawn Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1
  wait_for 20 "Xvfb" test -s "$work/display"
  export DISPLAY=:$(head -n1 "$work/display")
}

start_openbox() {
  spawn openbox --sm-disable >"$work/openbox.log" 2>&1
  wait_for 20 "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
