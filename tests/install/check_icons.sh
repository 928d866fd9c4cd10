#!/usr/bin/env bash
# check_icons.sh SOURCE: the icons in resources/ are what tools/make-icon.py
# draws, the embedded window icon included, byte for byte.
set -euo pipefail
source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
drawn=$(mktemp -d /tmp/rublemer-icons-XXXXXX)
trap 'rm -rf "$drawn"' EXIT
/usr/bin/python3 "$source_dir/tools/make-icon.py" "$drawn"
count=0
while IFS= read -r file; do
  cmp -s "$drawn/$file" "$source_dir/resources/$file" ||
    fail "resources/$file is not what tools/make-icon.py draws"
  count=$((count + 1))
done < <(cd "$drawn" && find . -type f -printf '%P\n')
[[ $count -eq 9 ]] || fail "tools/make-icon.py drew $count files, not the icon file, 7 PNGs and an SVG"
echo "1 passed, 0 failed"
