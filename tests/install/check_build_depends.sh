#!/usr/bin/env bash
# check_build_depends.sh SOURCE: tools/install-deps.sh installs every package
# that dpkg-buildpackage checks for (build-essential and the Build-Depends of
# debian/control, those of the test profile included), so that `make deb`
# works on a fresh machine. That the Build-Depends name everything the
# package build uses is shown where it is built from exactly them, in
# tests/package/fresh_root_test.sh (`make test-package`).
set -euo pipefail
cd "$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
# The names alone: no versions, architectures or profiles; debhelper-compat
# is provided by debhelper.
needed=$(perl -MDpkg::Control::Info -e '
  my $deps = Dpkg::Control::Info->new("debian/control")->get_source->{"Build-Depends"};
  for (split /\s*,\s*/, $deps) {
    s/^\s+//; s/[\s(\[<:].*//s; s/^debhelper-compat$/debhelper/;
    print "$_\n" if length;
  }')
[[ -n $needed ]] || fail "no Build-Depends read from debian/control"
# The words of the set-up script's list of what it always installs, its
# first `packages=(...)`, comments left out.
listed=" $(sed -n '/^packages=(/,/^)/{s/#.*//;p}' tools/install-deps.sh | sed '1d;$d' | tr -s ' \t' '\n\n' | tr '\n' ' ') "
missing=()
for package in build-essential $needed; do
  [[ $listed == *" $package "* ]] || missing+=("$package")
done
((${#missing[@]} == 0)) || fail "tools/install-deps.sh does not install ${missing[*]}"
echo "1 passed, 0 failed"
