#!/usr/bin/env bash
# Builds the Debian package from a copy of this source tree (dpkg-buildpackage
# writes beside the tree it builds, so the copy lives in the build folder):
#   tools/build-deb.sh [OUT] [JOBS] [ARCH]   (default: build/deb, all cores,
#                                             this machine's architecture)
# OUT ends up holding rublemer_<version>_<arch>.deb as its only .deb; the
# debug symbols go to OUT/dbgsym/, the build's records to OUT/work/.
# Another ARCH (arm64, armhf, i386) is a cross-build as Debian does it: the
# host architecture's libraries beside this machine's tools
# (tools/install-deps.sh ARCH), with the cross and nocheck build profiles.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
jobs=${2:-$(nproc)}
arch=${3:-$(dpkg --print-architecture)}
options="parallel=$jobs"
cross=()
if [[ $arch != "$(dpkg --print-architecture)" ]]; then
  # The tests run under emulation with `make test-arch`, not in the package build.
  options+=" nocheck"
  cross=(--host-arch "$arch" --build-profiles=cross,nocheck)
fi
version=$(dpkg-parsechangelog -S Version)
work="$out/work"
src="$work/rublemer-$version"

rm -rf "$work" "$out"/*.deb "$out/dbgsym"
mkdir -p "$src" "$out/dbgsym"
tar --exclude=./build --exclude=./.git --exclude=./fuzz/corpus-work -cf - . | tar -C "$src" -xf -
(cd "$src" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -b -uc -us "${cross[@]}") >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
  exit 1
}
rm -rf "$src"
mv "$work"/rublemer-dbgsym_*.deb "$out/dbgsym/"
mv "$work"/rublemer_*.deb "$out/"
ls "$out"/rublemer_*.deb
# The summary of the unit tests the package build ran (none in a cross-build).
grep -E '^[0-9]+% tests passed' "$work/build.log" || true
