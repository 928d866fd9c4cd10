#!/usr/bin/env bash
# check_catalogue_data.sh BUILD APP_ID VERSION DATE: the installed AppStream
# metainfo validates, names this release, and a software catalogue built
# from the installed files keeps the program with its icons.
set -euo pipefail
build=$1 id=$2 version=$3 date=$4
source "$(dirname "$0")/install_into.sh"
work=$(mktemp -d /tmp/rublemer-catalogue-XXXXXX)
trap 'rm -rf "$work"' EXIT
install_into "$build" "$work/root/usr"

metainfo="$work/root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/validate.txt" 2>&1 ||
  fail "appstreamcli validate rejects the metainfo:
$(cat "$work/validate.txt")"
grep -q "<release version=\"$version\" date=\"$date\"" "$metainfo" ||
  fail "the metainfo's release is not $version of $date"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch the menu entry"

appstreamcli compose --no-net --origin=rublemer --result-root="$work/out" \
  --hints-dir="$work/hints" "$work/root" >"$work/compose.txt" 2>&1 ||
  fail "appstreamcli compose failed:
$(cat "$work/compose.txt")"
catalogue=$(find "$work/out" -name 'rublemer.xml.gz' | head -n 1)
[[ -n $catalogue ]] || fail "compose wrote no catalogue:
$(cat "$work/compose.txt")"
zcat "$catalogue" >"$work/catalogue.xml"
grep -q "<id>$id</id>" "$work/catalogue.xml" || fail "the catalogue dropped the program:
$(cat "$work/compose.txt")"
grep -q '<icon type="cached"' "$work/catalogue.xml" || fail "the catalogue has no icon for the program"
# The hints file explains every tag it knows first; the program's own hints
# follow as "tag: NAME" lines, each with its variables, taken here as "NAME"
# or "NAME HINT". Allowed are only the ID's capital letter (the usual form,
# as in org.gnome.Calculator) and, from AppStream 0.16 (Debian 12), which
# predates it, the <developer> element that 1.0 asks for.
hints=$(awk '/^ *- tag: / { if (tag != "") print tag; tag = $3; next }
             /^ *hint: / && tag != "" { print tag " " $2; tag = "" }
             END { if (tag != "") print tag }' "$work/hints/rublemer.hints.yaml" |
  grep -vx -e 'asv-cid-contains-uppercase-letter\( .*\)\?' -e 'asv-unknown-tag developer' || true)
[[ -z $hints ]] || fail "compose reported: $hints"
for size in 64x64 128x128; do
  [[ -n $(find "$work/out" -path "*/icons/*/$size/$id.png" | head -n 1) ]] ||
    fail "the catalogue has no $size icon"
done
echo "1 passed, 0 failed"
