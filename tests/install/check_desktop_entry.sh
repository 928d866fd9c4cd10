#!/usr/bin/env bash
# check_desktop_entry.sh BUILD APP_ID: the installed menu entry is valid and
# starts the installed program with its icon, in English and in Russian.
set -euo pipefail
build=$1 id=$2
source "$(dirname "$0")/install_into.sh"
prefix=$(mktemp -d /tmp/rublemer-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
install_into "$build" "$prefix"

desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Type) == Application ]] || fail "Type is not Application"
[[ $(entry Name) == "Рублемер" ]] || fail "Name is not the program's title"
[[ $(entry Exec) == rublemer ]] || fail "Exec does not start the installed program"
[[ $(entry Icon) == "$id" ]] || fail "Icon does not name the installed icon"
[[ $(entry StartupNotify) == true ]] || fail "StartupNotify is not true"
# The X11 window class Qt gives the program's windows: the executable's name.
[[ $(entry StartupWMClass) == rublemer ]] || fail "StartupWMClass does not match the window class"
for key in GenericName Comment Keywords; do
  [[ -n $(entry "$key") ]] || fail "$key is missing"
  [[ -n $(entry "$key\\[ru\\]") ]] || fail "$key has no Russian translation"
done
echo "1 passed, 0 failed"
