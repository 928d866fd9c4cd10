#!/usr/bin/env bash
# check_install.sh BUILD_DIR: installs into a private prefix and checks what
# a desktop needs to list and start the program.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/rublemer-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x "$prefix/bin/rublemer" ]] || fail "bin/rublemer is not installed"
desktop="$prefix/share/applications/rublemer.desktop"
[[ -f "$desktop" ]] || fail "the menu entry is not installed"
icon="$prefix/share/icons/hicolor/32x32/apps/rublemer.png"
[[ -f "$icon" ]] || fail "the icon is not installed"
[[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the icon is not a PNG"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(head -n 1 "$desktop") == "[Desktop Entry]" ]] || fail "no [Desktop Entry] group"
[[ $(entry Type) == Application ]] || fail "Type is not Application"
[[ $(entry Name) == "Рублемер" ]] || fail "Name is not the program's title"
[[ $(entry Exec) == rublemer ]] || fail "Exec does not start the installed program"
[[ $(entry Icon) == rublemer ]] || fail "Icon does not name the installed icon"
[[ $(entry StartupWMClass) == rublemer ]] || fail "StartupWMClass does not match the window class"
echo "1 passed, 0 failed"
