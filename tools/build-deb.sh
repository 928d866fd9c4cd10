#!/usr/bin/env bash
# Builds the Debian package from a copy of this source tree (dpkg-buildpackage
# writes beside the tree it builds, so the copy lives in the build folder):
#   tools/build-deb.sh [OUT] [JOBS]   (default: build/deb, all cores)
# OUT ends up holding rublemer_<version>_<arch>.deb as its only .deb; the
# debug symbols go to OUT/dbgsym/, the build's records to OUT/work/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
jobs=${2:-$(nproc)}
version=$(dpkg-parsechangelog -S Version)
work="$out/work"
src="$work/rublemer-$version"

rm -rf "$work" "$out"/*.deb "$out/dbgsym"
mkdir -p "$src" "$out/dbgsym"
tar --exclude=./build --exclude=./.git --exclude=./fuzz/corpus-work -cf - . | tar -C "$src" -xf -
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -uc -us) >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
  exit 1
}
rm -rf "$src"
mv "$work"/rublemer-dbgsym_*.deb "$out/dbgsym/"
mv "$work"/rublemer_*.deb "$out/"
ls "$out"/rublemer_*.deb
