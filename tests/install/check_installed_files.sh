#!/usr/bin/env bash
# check_installed_files.sh BUILD APP_ID LIBDIR: installing puts exactly the
# program and its network module (in LIBDIR/rublemer), stripped, and its
# desktop files where a desktop finds them, and leaves the user's install
# manifest alone.
set -euo pipefail
build=$1 id=$2 libdir=$3
source "$(dirname "$0")/install_into.sh"
prefix=$(mktemp -d /tmp/rublemer-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

manifest="$build/install_manifest.txt"
before=$( [[ -f $manifest ]] && sha256sum <"$manifest" || echo none)
install_into "$build" "$prefix"
after=$( [[ -f $manifest ]] && sha256sum <"$manifest" || echo none)
[[ $before == "$after" ]] || fail "installing changed $manifest"

expected=(
  bin/rublemer
  $libdir/rublemer/rublemer-network.so
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man1/rublemer.1
  share/man/ru/man1/rublemer.1
  share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $actual == "$wanted" ]] || fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$actual") || true)"

[[ -x $prefix/bin/rublemer ]] || fail "bin/rublemer is not executable"
! readelf -S "$prefix/bin/rublemer" | grep -q '\.symtab' || fail "bin/rublemer is not stripped"
! readelf -S "$prefix/$libdir/rublemer/rublemer-network.so" | grep -q '\.symtab' || fail "the network module is not stripped"
# The program is not linked with the network library: it loads the module,
# which is, when the rate is first asked for.
! readelf -d "$prefix/bin/rublemer" | grep -q 'libQt6Network' || fail "bin/rublemer links Qt Network"
readelf -d "$prefix/$libdir/rublemer/rublemer-network.so" | grep -q 'libQt6Network' ||
  fail "the network module does not link Qt Network"

# Each icon is a PNG of the size its folder names (the IHDR's width and height).
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  header=$(head -c 24 "$icon" | od -An -tx1 | tr -d ' \n')
  [[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "$icon is not a PNG"
  [[ $((16#${header:32:8})) == "$size" && $((16#${header:40:8})) == "$size" ]] ||
    fail "$icon is not ${size}x${size}"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is not SVG"
echo "1 passed, 0 failed"
