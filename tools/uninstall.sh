#!/usr/bin/env bash
# uninstall.sh BUILD: what `make uninstall` runs. Removes the files that the
# last `make install` put in place (BUILD/install_manifest.txt) and the
# folders it made (BUILD/install_folders.txt) once they are empty.
set -euo pipefail
build=$1
manifest="$build/install_manifest.txt"
if [[ ! -f $manifest ]]; then
  echo "Nothing to uninstall: $manifest, which make install writes, is not there." >&2
  exit 1
fi
while IFS= read -r file || [[ -n $file ]]; do
  [[ -n $file ]] || continue
  if [[ -e $file || -L $file ]]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
done <"$manifest"
if [[ -f $build/install_folders.txt ]]; then
  while IFS= read -r folder; do
    [[ -n $folder ]] && rmdir -- "$folder" 2>/dev/null || true
  done <"$build/install_folders.txt"
fi
rm -f "$manifest" "$build/install_folders.txt"
