#!/usr/bin/env bash
# check_package_test_switch.sh SOURCE: debian/rules builds and runs the unit
# tests in a build for this machine, and neither builds nor runs them with
# nocheck (a build option or a profile), with the cross profile or in a
# cross-build. Read from what make would run, for each way of building.
set -euo pipefail
cd "$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
native=$(dpkg --print-architecture)
foreign=armhf
[[ $native != armhf ]] || foreign=arm64

# What the rules do, in one line: the test switches given to CMake and
# whether dh_auto_test is debhelper's own.
decision() { # HOST_ARCH OPTIONS PROFILES
  local rules=(make -s -n -f debian/rules)
  local run=(env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES DEB_BUILD_OPTIONS="$2" DEB_BUILD_PROFILES="$3")
  [[ $1 == "$native" ]] || run+=(dpkg-architecture -a "$1" -c)
  local configure test
  configure=$("${run[@]}" "${rules[@]}" override_dh_auto_configure 2>/dev/null) || return 1
  test=$("${run[@]}" "${rules[@]}" override_dh_auto_test 2>/dev/null) || return 1
  grep -o -- '-D\(BUILD_TESTING\|RUBLEMER_PACKAGE_TESTS\)=[A-Z]*' <<<"$configure" | tr '\n' ' '
  if [[ $test == "dh override_dh_auto_test "* ]]; then echo "dh_auto_test"; else echo "no dh_auto_test"; fi
}

runs="-DBUILD_TESTING=ON -DRUBLEMER_PACKAGE_TESTS=ON dh_auto_test"
skips="-DBUILD_TESTING=OFF no dh_auto_test"
# host architecture | DEB_BUILD_OPTIONS | DEB_BUILD_PROFILES | expected
cases=(
  "$native||                  |$runs"
  "$native|parallel=4 nodoc|  |$runs"
  "$native||noudeb            |$runs"
  "$native|nocheck|           |$skips"
  "$native|parallel=4 nocheck||$skips"
  "$native||nocheck           |$skips"
  "$native||cross             |$skips"
  "$native||cross nocheck     |$skips"
  "$foreign||                 |$skips"
  "$foreign|nocheck|cross     |$skips"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r arch options profiles expected <<<"$entry"
  options=$(xargs <<<"$options") profiles=$(xargs <<<"$profiles")
  actual=$(decision "$arch" "$options" "$profiles") || actual="debian/rules failed"
  if [[ $actual != "$expected" ]]; then
    echo "FAIL: host $arch, DEB_BUILD_OPTIONS='$options', DEB_BUILD_PROFILES='$profiles':" \
         "expected '$expected', got '$actual'" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || fail "$failures ways of building decide wrongly"
echo "1 passed, 0 failed"
