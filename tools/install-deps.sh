#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Рублемер
# need. Does nothing when all of them are present.
#   tools/install-deps.sh          what `make run` and `make test` need
#   tools/install-deps.sh photo    also what re-rendering the photograph needs
set -euo pipefail

packages=(
  # compilers and build
  g++ make cmake pkg-config
  # fuzzing: clang with its fuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libjpeg62-turbo-dev
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas
  libxcb1-dev
  # the free font that stands in for the window font
  fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # end-to-end tests: a real X server, a window manager, input, AT-SPI, screenshots
  xvfb openbox xdotool x11-utils x11-xserver-utils dbus at-spi2-core python3-pyatspi imagemagick
)
if [[ "${1:-}" == photo ]]; then
  packages+=(povray libjpeg-turbo-progs)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
