#!/usr/bin/env bash
# check_version.sh SOURCE VERSION DATE: the Debian package's changelog names
# the program's version and its release date as the build defines them.
set -euo pipefail
source_dir=$1 version=$2 date=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
changelog="$source_dir/debian/changelog"
[[ $(dpkg-parsechangelog -l "$changelog" -S Version) == "$version" ]] ||
  fail "debian/changelog's version $(dpkg-parsechangelog -l "$changelog" -S Version) is not $version"
released=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
[[ $released == "$date" ]] || fail "debian/changelog's date $released is not $date"
echo "1 passed, 0 failed"
