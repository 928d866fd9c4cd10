#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Рублемер
# need. Does nothing when all of them are present.
#   tools/install-deps.sh          what `make run` and `make test` need
#   tools/install-deps.sh photo    also what re-rendering the photograph needs
#   tools/install-deps.sh fresh-root  also what `make test-package` needs
#   tools/install-deps.sh ARCH     also what building and testing the whole program
#                                  for ARCH (an architecture marked whole in
#                                  cmake/debian-architectures.txt) needs
#                                  (`make test-arch ARCH=...`, `make deb ARCH=...`):
#                                  that architecture beside this one, the cross
#                                  compiler, its libraries and qemu
set -euo pipefail

packages=(
  # compilers and build; build-essential, which dpkg-buildpackage checks for
  g++ make cmake pkgconf build-essential
  # fuzzing: clang with its fuzzer and sanitizer runtimes (the release's
  # default clang, through the packages that follow it)
  clang libclang-rt-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libjpeg62-turbo-dev libjpeg-dev
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas
  zlib1g-dev
  libxcb1-dev
  # the free font that stands in for the window font
  fonts-dejavu-core
  # tests and benchmarks (the package build's tests need libgtest-dev too;
  # googletest is its sources, built for another processor)
  libgtest-dev googletest libbenchmark-dev
  # the tag indexer that a test reads the conversion's definitions with
  universal-ctags
  # the emulator that runs what is cross-built (the cross compilers follow
  # from the table of architectures, below)
  qemu-user
  # end-to-end tests: a real X server, a window manager, input, AT-SPI, screenshots
  xvfb openbox xdotool x11-utils x11-xserver-utils dbus at-spi2-core python3-pyatspi imagemagick
  # the screen reader that the end-to-end tests listen to
  orca
  # GNOME's own settings backend, on which the memory tests read the setting
  dconf-gsettings-backend
  # Qt's own texts in Russian; Wayland, and a headless compositor to test on
  qt6-translations-l10n qt6-wayland weston
  # the Debian package and the checks of its menu entry, catalogue data and manual page
  debhelper dpkg-dev lintian desktop-file-utils appstream appstream-compose man-db
  # rendering the SVG icon to compare it with the PNGs; gdk-pixbuf's SVG
  # loader, with which appstreamcli compose reads the icon
  librsvg2-bin librsvg2-common
  # the TLS test's own certificate and server
  openssl
  # the Windows build (make windows): mingw-w64's C++ compiler of the POSIX
  # threads flavour and zlib built for it (libjpeg is built from Debian's
  # source package, with dpkg-dev's dpkg-source); Wine, which runs the
  # Windows tests (wine64 is the 64-bit loader on Debian 12 and 13 alike; the
  # programs are 64-bit only), with its own fonts (marlett.ttf draws the
  # title bars' buttons)
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  # nasm assembles libjpeg-turbo's SIMD code for Windows, with which it
  # decodes the photograph to the same pixels as Debian's libjpeg
  nasm
  wine wine64 fonts-wine
  # the Windows installer: wixl builds the MSI, msitools' msibuild gives it
  # its code page and its Russian texts
  wixl msitools
)
# The plain C++ parts' tests are cross-built, static, for every architecture
# of the table with Debian's cross compiler g++-<GNU type> (with zlib from its
# source package, which apt-get fetches and dpkg-dev's dpkg-source unpacks);
# the whole program for those marked whole (the table says why only those).
whole=()
while read -r name gnu_type _ _ build _; do
  [[ $name =~ ^[a-z0-9] ]] || continue
  packages+=("g++-$gnu_type")
  [[ $build == whole ]] && whole+=("$name")
done <"$(dirname "$0")/../cmake/debian-architectures.txt"

choice=${1:-}
if [[ -n $choice && " ${whole[*]} " == *" $choice "* ]]; then choice=whole; fi
case "$choice" in
  photo) packages+=(povray libjpeg-turbo-progs) ;;
  fresh-root) packages+=(debootstrap) ;;
  whole)
    arch=$1
    packages+=(
      # the cross compiler with Debian's cross-building set, and the emulator
      # that runs the result (i386 programs run natively)
      crossbuild-essential-"$arch" qemu-user
      # the libraries the program and its tests link or load (their headers are shared)
      qt6-base-dev:"$arch" qt6-qpa-plugins:"$arch" qt6-wayland:"$arch"
      libjpeg62-turbo-dev:"$arch" libjpeg-dev:"$arch"
      libglib2.0-dev:"$arch"
      zlib1g-dev:"$arch"
      libxcb1-dev:"$arch"
      libgtest-dev:"$arch"
    ) ;;
  "") ;;
  *) echo "tools/install-deps.sh: unknown choice '$1' (photo, fresh-root or one of: ${whole[*]})" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # One line per installed architecture (armhf beside amd64 for a cross-build).
  dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. As root, run:
$([[ -n "${arch:-}" ]] && echo "  dpkg --add-architecture $arch")
  apt-get update && apt-get install --no-install-recommends ${missing[*]}
then run this command again.
MSG
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt or dpkg run to finish rather than failing at once.
apt=(apt-get -o DPkg::Lock::Timeout=600)
if [[ -n "${arch:-}" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  "${sudo[@]}" dpkg --add-architecture "$arch"
fi
"${sudo[@]}" "${apt[@]}" update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
