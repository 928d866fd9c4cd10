#!/usr/bin/env bash
# fresh_root_test.sh OUT [JOBS] [SUITE]: what `make test-package` runs, on
# fresh machines of the Debian release SUITE (bookworm, the default, or
# trixie) as debootstrap's minbase makes them:
#   1. a newcomer's machine: a clone of this repository's checked-out commit,
#      `make deb` in it (tools/install-deps.sh installs what it needs, then
#      the package is built with its unit tests), with JOBS jobs (default 4);
#   2. a build daemon's machine: build-essential and exactly the
#      Build-Depends of debian/control (`apt-get build-dep`, no Recommends),
#      the package built from the commit's files by a normal user without a
#      network, its unit tests run (a tool the build uses but does not
#      declare fails here), and the package checked by that release's lintian;
#   3. the package of 2 installed with apt into another fresh root that has
#      never seen a build, its files checked, and its as-installed test
#      (debian/tests/) run there as autopkgtest runs it, by a normal user
#      after the test's Depends are installed;
#   4. the package purged, leaving nothing behind.
# A failing build does not stop the other one, so that one run shows both;
# the installed package is the newcomer's where the other build failed.
# With FRESH_ROOT_MAKE_TEST=TARGET (test-normal, test, ...) the newcomer's
# root also runs `make TARGET` after `make deb`, with CI=true as CI runs it
# (warnings are errors).
#
# Needs root (debootstrap, chroot, mounts, a network namespace) and the
# network: the packages come from the Debian mirrors this machine's apt uses,
# SUITE from its main one and SUITE-security from its security one. The
# pristine root of each release is made once with debootstrap and kept as a
# tarball in OUT/SUITE; every step unpacks a new copy of it. The downloaded
# packages are kept in OUT/SUITE/apt-archives, so a second run downloads
# nothing again. The logs are in OUT/SUITE.
set -euo pipefail
out=$1
jobs=${2:-4}
suite=${3:-bookworm}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $suite =~ ^[a-z]+$ ]] || fail "'$suite' is not the code name of a Debian release (bookworm, trixie)"
[[ $(id -u) -eq 0 ]] || fail "the fresh-root test needs root (debootstrap, chroot and mounts)"
commit=$(git -C "$source_dir" rev-parse HEAD)
if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no) ]]; then
  echo "note: the tree has uncommitted changes; the fresh roots build commit $commit without them"
fi

# The mirrors of this machine's Debian sources, never written into the
# project: the one whose suites are a release's own, and the one of its
# security updates.
sources=/etc/apt/sources.list.d/debian.sources
mirror_of() { # security|main
  awk -v want="$1" '
    function take() {
      if (uri != "" && ((want == "security") == (suites ~ /-security( |$)/)) && found == "") found = uri
      uri = ""; suites = ""
    }
    /^[[:space:]]*$/ { take(); next }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { suites = $0 }
    END { take(); print found }' "$sources" 2>/dev/null || true
}
mirror=$(mirror_of main) security_mirror=$(mirror_of security)
if [[ -z $mirror || -z $security_mirror ]] && [[ -f /etc/apt/sources.list ]]; then
  mirror=${mirror:-$(awk '$1 == "deb" && $3 !~ /-/ {print $2; exit}' /etc/apt/sources.list)}
  security_mirror=${security_mirror:-$(awk '$1 == "deb" && $3 ~ /-security$/ {print $2; exit}' /etc/apt/sources.list)}
fi
[[ -n $mirror ]] || fail "no Debian mirror found in $sources or /etc/apt/sources.list"
[[ -n $security_mirror ]] || fail "no Debian security mirror found in $sources or /etc/apt/sources.list"

mkdir -p "$out/$suite/apt-archives/partial"
out=$(cd "$out/$suite" && pwd)
tarball="$out/minbase.tar"
run_start=$SECONDS step_start=$SECONDS
echo "Debian $suite: $commit; $jobs jobs"
step() { echo "-- $* ($(date -u +%H:%M:%S))"; step_start=$SECONDS; }
took() { echo "   $* in $((SECONDS - step_start)) s"; }
if [[ ! -f $tarball ]]; then
  step "making a $suite minbase root from $mirror (once; kept in $tarball)"
  staging=$(mktemp -d "$out/debootstrap-XXXXXX")
  chmod 0755 "$staging"
  debootstrap --variant=minbase "$suite" "$staging" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -n 20 "$out/debootstrap.log" >&2; rm -rf --one-file-system "$staging"; fail "debootstrap failed"; }
  tar -C "$staging" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
  took "debootstrap"
fi

roots=() mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  for root in "${roots[@]}"; do
    if ! findmnt -rno TARGET | grep -qE "^$root(/|$)"; then rm -rf --one-file-system "$root"; fi
  done
}
trap cleanup EXIT
# new_root NAME: a new copy of the pristine root, with the release and its
# security updates as its apt sources, /proc, /dev, a tmpfs /tmp, the kept
# downloads, and no services started by packages.
new_root() {
  root=$(mktemp -d "/tmp/rublemer-fresh-root-$suite-$1-XXXXXX")
  roots+=("$root")
  tar -C "$root" -xf "$tarball"
  # Open to the test's normal user, whatever the tarball says of its top.
  chmod 0755 "$root"
  rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*.list "$root"/etc/apt/sources.list.d/*.sources
  printf 'deb %s %s main\ndeb %s %s-security main\n' "$mirror" "$suite" "$security_mirror" "$suite" \
    >"$root/etc/apt/sources.list"
  # The root a mount point of its own, as "/" is on any machine: a mount
  # namespace made inside it (unshare --mount, as the screen reader's tests
  # run Orca) makes "/" private first, which fails on a plain folder.
  mount --bind "$root" "$root" && mounts+=("$root")
  mount --make-private "$root"
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  # This machine's /dev with its /dev/pts and /dev/shm, unmounting nothing of
  # the machine's when it is unmounted.
  mount --rbind /dev "$root/dev" && mounts+=("$root/dev")
  mount --make-rslave "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounts+=("$root/tmp")
  mount --bind "$out/apt-archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
}
# drop_root ROOT: ROOT unmounted and removed once its step is done: the
# newcomer's root holds every build of make TARGET (some 13 GB after make
# test), and the other roots are made beside it.
drop_root() {
  findmnt -rno TARGET | grep -E "^$1(/|$)" | sort -r | while IFS= read -r mount; do umount -l "$mount"; done
  rm -rf --one-file-system "$1"
}
# in_root ROOT COMMAND...: runs as root in ROOT with a clean environment.
in_root() {
  local root=$1; shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# versions ROOT PACKAGE...: "package version" of those installed in ROOT.
versions() {
  local root=$1; shift
  in_root "$root" dpkg-query -W -f='${db:Status-Status} ${Package} ${Version}\n' "$@" 2>/dev/null |
    sed -n 's/^installed //p' | tr '\n' ',' | sed 's/,$//; s/,/, /g'
}
failed=()
# step_failed WHAT LOG: a failed step, with its log's errors (a compiler's,
# a test's, apt's), else the end of its log.
step_failed() {
  grep -E -m 30 '(error:|Error [0-9]|FAIL|Failed|^E: )' "$2" >&2 || tail -n 40 "$2" >&2
  echo "FAIL: $1 (see $2)" >&2
  failed+=("$1")
}
# test_summary LOG: CTest's summary line in a build's log, if it ran tests.
test_summary() { grep -E '^[0-9]+% tests passed' "$1" | tail -n 1 || true; }
# skipped_count LOG: how many tests CTest did not run in a build's log: a
# GoogleTest or unittest skip (whole test programs show theirs through
# SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION) or a test disabled.
skipped_count() {
  sed -n '/^The following tests did not run:/,/^$/p' "$1" | grep -c -E '^[[:space:]]+[0-9]+ - ' || true
}
# tests_ran SUMMARY LOG: the build ran tests, all passed, none skipped.
tests_ran() {
  [[ $1 == "100% tests passed, 0 tests failed out of "* && ${1##* } -gt 0 && $(skipped_count "$2") -eq 0 ]]
}
# tests_outcome SUMMARY LOG: CTest's summary and the count skipped.
tests_outcome() { echo "${1:-none}, $(skipped_count "$2") skipped"; }

# 1. The newcomer's machine: git and make, a clone, make deb.
newcomer_deb=
log="$out/newcomer-build.log"
: >"$log"
step "newcomer: git, make and a clone of $commit in a fresh root"
new_root newcomer
newcomer_root=$root
if in_root "$newcomer_root" apt-get update >>"$log" 2>&1 &&
   in_root "$newcomer_root" apt-get install -y --no-install-recommends git make >>"$log" 2>&1; then
  git clone -q --no-checkout "$source_dir" "$newcomer_root/root/rublemer"
  git -C "$newcomer_root/root/rublemer" checkout -q --detach "$commit"
  took "git, make and the clone"
  step "newcomer: make deb JOBS=$jobs (tools/install-deps.sh first)"
  if in_root "$newcomer_root" make -C /root/rublemer deb JOBS="$jobs" >>"$log" 2>&1; then
    debs=("$newcomer_root"/root/rublemer/build/deb/rublemer_*.deb)
    summary=$(test_summary "$newcomer_root/root/rublemer/build/deb/work/build.log")
    if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
      step_failed "make deb left no single package in build/deb" "$log"
    elif ! tests_ran "$summary" "$newcomer_root/root/rublemer/build/deb/work/build.log"; then
      cp "$newcomer_root/root/rublemer/build/deb/work/build.log" "$out/newcomer-package-build.log"
      step_failed "the newcomer's package build ran no tests, or not all of them passed: $(tests_outcome "$summary" "$newcomer_root/root/rublemer/build/deb/work/build.log")" \
        "$out/newcomer-package-build.log"
    else
      newcomer_deb="$out/newcomer-$(basename "${debs[0]}")"
      cp "${debs[0]}" "$newcomer_deb"
      took "make deb: $(basename "${debs[0]}"), its build's tests: $summary"
    fi
    echo "   with $(versions "$newcomer_root" gcc cmake qt6-base-dev at-spi2-core orca lintian)"
  else
    step_failed "make deb failed in the newcomer's root" "$log"
  fi
else
  step_failed "apt could not install git and make in the newcomer's root" "$log"
fi

target=${FRESH_ROOT_MAKE_TEST:-}
if [[ -n $target && -n $newcomer_deb ]]; then
  step "newcomer: make $target JOBS=$jobs"
  test_log="$out/newcomer-make-$target.log"
  if in_root "$newcomer_root" make -C /root/rublemer "$target" JOBS="$jobs" CI=true >"$test_log" 2>&1; then
    took "$(grep -E '^[0-9]+% tests passed' "$test_log" | tr '\n' ';' | sed 's/;$//; s/;/; /g'); $(skipped_count "$test_log") skipped"
  else
    step_failed "make $target failed in the newcomer's root" "$test_log"
  fi
fi
drop_root "$newcomer_root"

# 2. The build daemon's machine: build-essential, then exactly what
# debian/control declares, then the build by a normal user with no network
# but its own loopback.
daemon_deb=
log="$out/build-depends.log"
: >"$log"
step "build daemon: build-essential and exactly the Build-Depends in a fresh root"
new_root build-depends
daemon_root=$root
version=$(git -C "$source_dir" show "$commit:debian/changelog" | sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p')
mkdir -p "$daemon_root/build/rublemer-$version"
git -C "$source_dir" archive "$commit" | tar -C "$daemon_root/build/rublemer-$version" -xf -
if in_root "$daemon_root" apt-get update >>"$log" 2>&1 &&
   in_root "$daemon_root" apt-get install -y --no-install-recommends build-essential >>"$log" 2>&1 &&
   in_root "$daemon_root" sh -c "cd /build/rublemer-$version && apt-get build-dep -y --no-install-recommends ./" \
     >>"$log" 2>&1; then
  took "installed $(versions "$daemon_root" gcc cmake qt6-base-dev debhelper)"
  step "build daemon: dpkg-buildpackage -us -uc -b as nobody, without a network"
  chroot "$daemon_root" chown -R nobody:nogroup /build
  build_log="$out/build-depends-package-build.log"
  if unshare --net sh -c 'ip link set lo up && exec "$@"' sh \
       chroot "$daemon_root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
       su nobody -s /bin/sh -c "cd /build/rublemer-$version && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" \
       >"$build_log" 2>&1; then
    debs=("$daemon_root"/build/rublemer_*.deb)
    summary=$(test_summary "$build_log")
    if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
      step_failed "dpkg-buildpackage left no single package" "$build_log"
    elif ! tests_ran "$summary" "$build_log"; then
      step_failed "the package build ran no tests, or not all of them passed: $(tests_outcome "$summary" "$build_log")" "$build_log"
    else
      daemon_deb="$out/$(basename "${debs[0]}")"
      cp "${debs[0]}" "$daemon_deb"
      took "dpkg-buildpackage: $(basename "$daemon_deb"), its build's tests: $summary"
    fi
  else
    step_failed "dpkg-buildpackage failed with exactly the Build-Depends" "$build_log"
  fi
else
  step_failed "apt could not install build-essential and the Build-Depends" "$log"
fi

if [[ -n $daemon_deb ]]; then
  step "lintian --pedantic -I --display-experimental on the package"
  lintian_log="$out/lintian.log"
  if in_root "$daemon_root" apt-get install -y --no-install-recommends lintian >>"$log" 2>&1; then
    status=0
    chroot "$daemon_root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 su nobody -s /bin/sh -c \
      "lintian --pedantic -I --display-experimental /build/$(basename "$daemon_deb")" >"$lintian_log" 2>&1 ||
      status=$?
    if [[ -s $lintian_log || $status -ne 0 ]]; then
      step_failed "lintian $(versions "$daemon_root" lintian | sed 's/^lintian //') reports on the package" "$lintian_log"
    else
      took "lintian $(versions "$daemon_root" lintian | sed 's/^lintian //'): nothing to report"
    fi
  else
    step_failed "apt could not install lintian" "$log"
  fi
  if [[ -n $newcomer_deb ]]; then
    if cmp -s "$daemon_deb" "$newcomer_deb"; then
      echo "   the newcomer's package and this one are the same, byte for byte"
    else
      echo "   note: the newcomer's package differs from this one"
    fi
  fi
fi

# 3. A user's machine that has never seen a build.
deb=${daemon_deb:-$newcomer_deb}
if [[ -z $deb ]]; then
  echo "FAIL: no package was built: ${failed[*]}" >&2
  exit 1
fi
[[ -n $daemon_deb ]] || echo "note: installing the newcomer's package, as the other build failed"
log="$out/install.log"
: >"$log"
step "installing $(basename "$deb") with apt into another fresh root"
new_root install
install_root=$root
cp "$deb" "$install_root/root/rublemer.deb"
in_root "$install_root" apt-get update >>"$log" 2>&1 || fail "apt-get update failed in the fresh root (see $log)"
in_root "$install_root" apt-get install -y /root/rublemer.deb >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; fail "apt could not install the package"; }
for package in rublemer fonts-dejavu-core qt6-translations-l10n qt6-qpa-plugins qt6-wayland gsettings-desktop-schemas; do
  in_root "$install_root" dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
    fail "$package is not installed"
done
for file in /usr/bin/rublemer /usr/share/doc/rublemer/copyright /usr/share/man/man1/rublemer.1.gz \
            /usr/share/metainfo/ru.rublemer.Rublemer.metainfo.xml \
            /usr/share/applications/ru.rublemer.Rublemer.desktop \
            /usr/share/icons/hicolor/256x256/apps/ru.rublemer.Rublemer.png; do
  [[ -f $install_root$file ]] || fail "$file is not installed"
done
took "installed"

# The as-installed tests of debian/tests/control, each with its Depends
# besides the package itself ("@"), run by a normal user from a copy of the
# commit's debian/tests, as autopkgtest runs them.
step "the as-installed tests (debian/tests/control)"
in_root "$install_root" useradd --create-home tester
mkdir -p "$install_root/home/tester/tests"
git -C "$source_dir" archive "$commit" debian/tests | tar -C "$install_root/home/tester/tests" -xf - --strip-components=2
control="$install_root/home/tester/tests/control"
tests=$(sed -n 's/^Tests:[[:space:]]*//p' "$control")
depends=$(sed -n 's/^Depends:[[:space:]]*//p' "$control" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' |
  grep -vx '@' | tr '\n' ' ')
[[ -n $tests ]] || fail "debian/tests/control names no test"
in_root "$install_root" apt-get install -y --no-install-recommends $depends >>"$log" 2>&1 ||
  fail "apt could not install the tests' Depends: $depends (see $log)"
chroot "$install_root" chown -R tester:tester /home/tester/tests
passed=0
for test in $tests; do
  chroot "$install_root" mkdir -m 0777 "/tmp/autopkgtest-$test"
  if chroot --userspec=tester:tester "$install_root" env -i PATH=/usr/bin:/bin HOME=/home/tester \
       LANG=C.UTF-8 AUTOPKGTEST_TMP="/tmp/autopkgtest-$test" "/home/tester/tests/$test" \
       >"$out/autopkgtest-$test.log" 2>&1; then
    echo "   $test: passed ($(head -n 1 "$out/autopkgtest-$test.log"))"
    passed=$((passed + 1))
  else
    cat "$out/autopkgtest-$test.log" >&2
    fail "the as-installed test $test failed"
  fi
done
took "$passed passed"

# 4. Nothing left behind.
step "purging the package"
listed=$(in_root "$install_root" dpkg-query -L rublemer | grep '^/usr/' || true)
in_root "$install_root" apt-get purge -y rublemer >>"$log" 2>&1 || fail "apt could not purge the package"
while IFS= read -r path; do
  [[ -n $path && ( -f $install_root$path || -L $install_root$path ) ]] && fail "$path is left after purging"
done <<<"$listed"
took "purged"
echo "Debian $suite: the whole run took $((SECONDS - run_start)) s"
((${#failed[@]} == 0)) || fail "$(printf '%s; ' "${failed[@]}" | sed 's/; $//')"
echo "1 passed, 0 failed"
