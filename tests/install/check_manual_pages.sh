#!/usr/bin/env bash
# check_manual_pages.sh BUILD VERSION DATE: the installed manual pages, in
# English and in Russian, render without a warning, name the program for
# whatis and apropos, and carry this release.
set -euo pipefail
build=$1 version=$2 date=$3
source "$(dirname "$0")/install_into.sh"
prefix=$(mktemp -d /tmp/rublemer-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
install_into "$build" "$prefix"

for page in "$prefix/share/man/man1/rublemer.1" "$prefix/share/man/ru/man1/rublemer.1"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$page renders with warnings:
$warnings"
  lexgrog "$page" | grep -q ': "rublemer - ' || fail "lexgrog finds no NAME line in $page"
  head -n 1 "$page" | grep -q "^\.TH RUBLEMER 1 $date \"Рублемер $version\"" ||
    fail "$page is not of release $version, $date"
  for section in SYNOPSIS DESCRIPTION ENVIRONMENT FILES; do
    [[ $page == */ru/* ]] || grep -q "^\.SH \"\?$section" "$page" || fail "$page has no $section"
  done
done
echo "1 passed, 0 failed"
