#!/usr/bin/env bash
# check_icons.sh SOURCE: the icons in resources/ are what tools/make-icon.py
# draws, the embedded window icon included, byte for byte; and the SVG looks
# like the PNGs.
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

# The SVG is the same drawing: rendered by librsvg at the larger sizes it
# differs from the PNGs by edge smoothing alone (root-mean-square error below
# 2 % of full scale).
hicolor="$source_dir/resources/icons/hicolor"
for size in 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$hicolor/scalable/apps/rublemer.svg" -o "$drawn/svg-$size.png"
  error=$(compare -metric RMSE "$drawn/svg-$size.png" "$hicolor/${size}x$size/apps/rublemer.png" null: 2>&1 |
          sed -n 's/.*(\(.*\))$/\1/p' || true)
  [[ -n $error ]] || fail "could not compare the SVG with the ${size}x$size PNG"
  awk -v e="$error" 'BEGIN { exit !(e < 0.02) }' ||
    fail "the SVG rendered at ${size}x$size differs from the PNG (RMSE $error)"
done
echo "1 passed, 0 failed"
