#!/usr/bin/env bash
# install.sh BUILD PREFIX: what `make install` runs. Installs the built
# program, stripped, and its desktop files under PREFIX, and notes for
# `make uninstall` the folders that the installation made: CMake's
# BUILD/install_manifest.txt lists the files, BUILD/install_folders.txt the
# folders that did not exist before, deepest first.
set -euo pipefail
build=$1 prefix=$2
# The files that will be installed, from a trial installation aside.
trial=$(mktemp -d /tmp/rublemer-trial-XXXXXX)
trap 'rm -rf "$trial"' EXIT
DESTDIR="$trial" cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
rm -f "$build/install_manifest_Unspecified.txt"
new_folders=()
while IFS= read -r folder; do
  [[ -d $folder ]] || new_folders+=("$folder")
done < <(cd "$trial" && find . -mindepth 1 -type d -printf '/%P\n' | sort -r)
cmake --install "$build" --prefix "$prefix" --strip
printf '%s\n' "${new_folders[@]}" >"$build/install_folders.txt"
