#!/usr/bin/env bash
# Renders the window's photograph from resources/photograph/scene.pov and
# encodes it as resources/photograph.jpg: a baseline JFIF 1.01 stream at
# 96 x 96 dots per inch with one comment, 4:2:0 sampling, the standard
# Huffman tables and one interleaved scan.
#   tools/render-photograph.sh [output.jpg]
# Needs povray and cjpeg (tools/install-deps.sh photo).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/resources/photograph.jpg}
comment="Rublemer: one-rouble coins on dollar bills (rendered with POV-Ray)"
threads=${RENDER_THREADS:-8}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$root/resources/photograph"
povray +Iscene.pov +O"$work/photo.ppm" +FP +W640 +H480 +A0.2 +AM2 +R3 \
  +WT"$threads" -D -GA +L"$root/resources/photograph" >"$work/povray.log" 2>&1 ||
  { tail -20 "$work/povray.log" >&2; exit 1; }

cjpeg -baseline -quality 90 -sample 2x2,1x1,1x1 -dct int -outfile "$work/plain.jpg" "$work/photo.ppm"

# cjpeg writes SOI and an 18-byte APP0 (JFIF 1.01, no density unit, no
# thumbnail) first. Set the density to 96 x 96 dots per inch and put the
# comment right after the JFIF header.
header=$(head -c 20 "$work/plain.jpg" | od -An -tx1 | tr -d ' \n')
[[ "$header" == ffd8ffe000104a46494600010100000100010000 ]] ||
  { echo "unexpected JFIF header from cjpeg: $header" >&2; exit 1; }
comlen=$(( ${#comment} + 2 ))
{
  head -c 13 "$work/plain.jpg"
  printf '\x01\x00\x60\x00\x60\x00\x00'
  printf '\xff\xfe'"$(printf '\\x%02x\\x%02x' $((comlen >> 8)) $((comlen & 255)))"
  printf '%s' "$comment"
  tail -c +21 "$work/plain.jpg"
} >"$work/photo.jpg"
mv "$work/photo.jpg" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
