#!/usr/bin/env bash
# check_package.sh SOURCE OUT VERSION APP_ID [ARCH]: `make deb` builds the
# Debian package into OUT, the only .deb there, with the files a Debian
# desktop needs, a stripped program, the dependencies the linker cannot see,
# and nothing lintian reports, of the package or of its source (with its
# as-installed test); a build for this machine runs the unit tests, all of
# them passing. ARCH (default this machine's) is the package's architecture,
# another one cross-built, which runs no tests.
set -euo pipefail
source_dir=$1 out=$2 version=$3 id=$4 arch=${5:-$(dpkg --print-architecture)}
fail() { echo "FAIL: $*" >&2; exit 1; }
"$source_dir/tools/build-deb.sh" "$out" "" "$arch" >/dev/null
deb="$out/rublemer_${version}_$arch.deb"
[[ -f $deb ]] || fail "no $deb"
[[ $(find "$out" -maxdepth 1 -name '*.deb') == "$deb" ]] || fail "$out holds other .deb files"
[[ -n $(find "$out/dbgsym" -name "rublemer-dbgsym_${version}_$arch.deb") ]] ||
  fail "no debug symbols package"

# ctest's summary in the build log: a test that fails fails the build before
# it gets here, and one that was not run shows here.
log="$out/work/build.log"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$log" || true)
if [[ $arch == "$(dpkg --print-architecture)" ]]; then
  [[ $summary =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ [1-9][0-9]*$ ]] ||
    fail "the build log has no ctest summary with every test passed: ${summary:-none}"
else
  [[ -z $summary ]] || fail "the cross-build ran tests: $summary"
fi

multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
expected=(
  usr/bin/rublemer
  usr/lib/$multiarch/rublemer/rublemer-network.so
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/doc/rublemer/copyright
  usr/share/doc/rublemer/changelog.gz
  usr/share/man/man1/rublemer.1.gz
  usr/share/man/ru/man1/rublemer.1.gz
  usr/share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $actual == "$wanted" ]] || fail "the package's files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$actual") || true)"

unpacked=$(mktemp -d /tmp/rublemer-deb-XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
! readelf -S "$unpacked/usr/bin/rublemer" | grep -q '\.symtab' || fail "the program is not stripped"
grep -q '^License: GPL-3+' "$unpacked/usr/share/doc/rublemer/copyright" || fail "copyright names no licence"

depends=$(dpkg-deb -f "$deb" Depends)
# Qt Network, which holds Qt's OpenSSL backend, comes with the network module.
for package in libqt6widgets6 libqt6network6 libjpeg62-turbo fonts-dejavu-core qt6-qpa-plugins qt6-translations-l10n; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in ca-certificates qt6-wayland gsettings-desktop-schemas; do
  [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

tags=$(lintian --pedantic -I --display-experimental "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[[ -z $tags ]] || fail "lintian reports:
$tags"

# The source package, which carries the as-installed test for autopkgtest.
# (Experimental tags are left out here: they only flag long lines in the
# fuzz corpus and the README.)
mkdir "$unpacked/rublemer-$version"
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=./fuzz/corpus-work -cf - . |
  tar -C "$unpacked/rublemer-$version" -xf -
(cd "$unpacked" && dpkg-source -b "rublemer-$version" >/dev/null) || fail "dpkg-source could not build the source package"
dsc="$unpacked/rublemer_$version.dsc"
grep -qx 'Testsuite: autopkgtest' "$dsc" || fail "the source package declares no autopkgtest"
# The source declares the current policy, 4.7.2; Debian 12's lintian, which
# knows 4.6.2 as the newest, says only that it is older than the package.
tags=$(lintian --pedantic -I --suppress-tags newer-standards-version "$dsc" 2>&1 |
  grep -v 'running with root privileges' || true)
[[ -z $tags ]] || fail "lintian reports on the source package:
$tags"
echo "1 passed, 0 failed"
