#!/bin/sh
# Runs the Windows build's programs under Wine, in a Wine prefix of the
# build's own (DIR/prefix, never the user's ~/.wine), with a display of its
# own for the programs that open windows:
#   cmake/wine.sh DIR start     a fresh prefix, a wineserver kept running and
#                               an Xvfb server, for one run of the tests
#   cmake/wine.sh DIR run PROGRAM [ARGUMENTS...]
#                               runs a Windows program (CTest's emulator);
#                               makes the prefix first when there is none;
#                               with RUBLEMER_WINE_EXEC=1 the program takes
#                               this process's place (its process id)
#   cmake/wine.sh DIR stop      ends the wineserver, its programs and the Xvfb
# The build tree's wine/run is `cmake/wine.sh DIR run` with DIR filled in.
#
# With RUBLEMER_WINE_PREFIX=DIR/prefix-NAME, `run` uses that prefix instead,
# made the same way when there is none, with a wineserver and a Wine desktop
# of its own: the end-to-end tests run their programs on an X server of
# their own, and Wine 10 shares X windows of its desktop process (the
# cursor's clip window) with every program of the prefix, so a program on
# another X server than the desktop's ends with BadWindow as soon as it
# loses the focus. `start` removes such prefixes, `stop` ends their servers.
#
# What Wine needs for tests to be quick and to end:
# - WINEDEBUG=-all: else every start says that wine32 is missing;
# - LANG fixed for the prefix: Wine resets the regional overrides of a prefix
#   when started with another locale than the one it was made with;
# - a wineserver that outlives each program (-p), started with its output to
#   /dev/null, and one call with its output to /dev/null that starts Wine's
#   services: the first program's pipes would otherwise be inherited by the
#   server and the services, and CTest would wait on them after every test;
# - HKCU\Software\Wine\X11 Driver Managed=N: without a window manager Wine
#   waits 2 s on every top-level window's close otherwise;
# - marlett.ttf in the prefix's fonts, for the title bars' buttons;
# - no Mono or Gecko installer (mscoree, mshtml disabled while the prefix
#   is made): they would ask to download.
set -eu
[ -z "${WINE_SH_TRACE:-}" ] || set -x
command=$2
# Wine takes an absolute prefix only.
mkdir -p "$1"
dir=$(cd "$1" && pwd)
shift 2

prefix=${RUBLEMER_WINE_PREFIX:-$dir/prefix}
case "$prefix" in
  "$dir/prefix" | "$dir"/prefix-*) ;;
  *) echo "cmake/wine.sh: RUBLEMER_WINE_PREFIX must be $dir/prefix-NAME, not $prefix" >&2; exit 2 ;;
esac
boot_log=$prefix-wineboot.log
[ "$prefix" != "$dir/prefix" ] || boot_log=$dir/wineboot.log
export WINEPREFIX="$prefix" WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
unset WINEARCH WINESERVER WINELOADER
# The server keeps running this long after its last program.
persist=120

# Programs run on the tests' own display unless the caller chose one for
# them (RUBLEMER_KEEP_DISPLAY=1, as the end-to-end tests do).
if [ -z "${RUBLEMER_KEEP_DISPLAY:-}" ] && [ -r "$dir/display" ]; then
  DISPLAY=$(cat "$dir/display")
  export DISPLAY
fi

make_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p$persist </dev/null >/dev/null 2>&1 9>&-
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >"$boot_log" 2>&1 9>&-
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$boot_log" 2>&1 9>&-
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  touch "$WINEPREFIX/.made"
}

# A server of this prefix's, with Wine's services started by a call whose
# output goes nowhere. Neither holds the lock's descriptor (9), which would
# keep the lock taken for as long as they run.
ensure_server() {
  if wineserver -p$persist </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
}

case "$command" in
  start)
    "$0" "$dir" stop
    rm -rf "$dir"/prefix-*
    mkdir -p "$dir"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
      3>"$dir/display.new" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    i=0
    until [ -s "$dir/display.new" ]; do
      i=$((i + 1))
      [ $i -lt 1200 ] || { cat "$dir/xvfb.log" >&2; echo "cmake/wine.sh: Xvfb did not start" >&2; exit 1; }
      sleep 0.05
    done
    echo ":$(head -n1 "$dir/display.new")" >"$dir/display"
    rm -f "$dir/display.new"
    DISPLAY=$(cat "$dir/display")
    export DISPLAY
    (
      flock 9
      make_prefix
      ensure_server
    ) 9>"$dir/lock"
    ;;
  run)
    (
      flock 9
      [ -e "$WINEPREFIX/.made" ] || make_prefix
      ensure_server
    ) 9>"$dir/lock"
    [ -z "${RUBLEMER_WINE_EXEC:-}" ] || exec wine "$@"
    # The program's output goes through files: the first program to open a
    # window starts Wine's desktop process (explorer.exe), which inherits
    # the program's output and lives on some 20 s after the last window;
    # on a pipe, CTest would wait for it after each such test.
    out=$(mktemp) err=$(mktemp)
    wine "$@" >"$out" 2>"$err" &
    child=$!
    trap 'kill "$child" 2>/dev/null' INT TERM HUP
    status=0
    wait "$child" || status=$?
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    exit $status
    ;;
  stop)
    for p in "$dir/prefix" "$dir"/prefix-*; do
      if [ -d "$p" ]; then WINEPREFIX=$p wineserver -k </dev/null >/dev/null 2>&1 || true; fi
    done
    if [ -r "$dir/xvfb.pid" ]; then
      kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
      rm -f "$dir/xvfb.pid"
    fi
    rm -f "$dir/display"
    ;;
  *)
    echo "cmake/wine.sh: unknown command '$command' (start, run or stop)" >&2
    exit 2
    ;;
esac
