#!/usr/bin/env bash
# fresh_root_test.sh OUT [JOBS]: what `make test-package` runs, on a fresh
# Debian 12 machine as a newcomer has it (debootstrap's minbase):
#   1. a clone of this repository's checked-out commit, `make deb` in it
#      (tools/install-deps.sh installs what it needs, then the package is
#      built with its unit tests), with JOBS jobs (default 4);
#   2. that package installed with apt into another fresh root that has
#      never seen the build, its files checked, and its as-installed test
#      (debian/tests/) run there as autopkgtest runs it, by a normal user
#      after the test's Depends are installed;
#   3. the package purged, leaving nothing behind.
# With FRESH_ROOT_MAKE_TEST=TARGET (test-normal, test, ...) the building root
# also runs `make TARGET` after `make deb`.
#
# Needs root (debootstrap, chroot, mounts) and the network: the packages come
# from the Debian mirror this machine's apt uses. The pristine root is made
# once with debootstrap and kept as a tarball in OUT; every step unpacks a
# new copy of it. The downloaded packages are kept in OUT/apt-archives, so a
# second run downloads nothing again. The logs are in OUT.
set -euo pipefail
out=$1
jobs=${2:-4}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "the fresh-root test needs root (debootstrap, chroot and mounts)"
commit=$(git -C "$source_dir" rev-parse HEAD)
if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no) ]]; then
  echo "note: the tree has uncommitted changes; the fresh root builds commit $commit without them"
fi

# The mirror of this machine's Debian sources, never written into the project.
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $mirror ]] || fail "no Debian mirror found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"

mkdir -p "$out/apt-archives/partial"
out=$(cd "$out" && pwd)
tarball="$out/bookworm-minbase.tar"
if [[ ! -f $tarball ]]; then
  echo "Making a Debian 12 minbase root from $mirror (once; kept in $tarball)"
  staging=$(mktemp -d "$out/debootstrap-XXXXXX")
  chmod 0755 "$staging"
  debootstrap --variant=minbase bookworm "$staging" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -n 20 "$out/debootstrap.log" >&2; rm -rf --one-file-system "$staging"; fail "debootstrap failed"; }
  tar -C "$staging" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
fi

roots=() mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  for root in "${roots[@]}"; do
    if ! findmnt -rno TARGET | grep -q "^$root/"; then rm -rf --one-file-system "$root"; fi
  done
}
trap cleanup EXIT
# new_root NAME: a new copy of the pristine root, with /proc, /dev, a tmpfs
# /tmp, the kept downloads, and no services started by packages.
new_root() {
  root=$(mktemp -d "/tmp/rublemer-fresh-root-$1-XXXXXX")
  roots+=("$root")
  tar -C "$root" -xf "$tarball"
  # Open to the test's normal user, whatever the tarball says of its top.
  chmod 0755 "$root"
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
# in_root ROOT COMMAND...: runs as root in ROOT with a clean environment.
in_root() {
  local root=$1; shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
step_start=$SECONDS
step() { echo "-- $* ($(date -u +%H:%M:%S))"; step_start=$SECONDS; }
took() { echo "   $* in $((SECONDS - step_start)) s"; }

# 1. The newcomer's machine: git and make, a clone, make deb.
log="$out/fresh-root-build.log"
: >"$log"
step "building the package in a fresh root from a clone of $commit"
new_root build
build_root=$root
in_root "$build_root" apt-get update >>"$log" 2>&1 || fail "apt-get update failed in the fresh root (see $log)"
in_root "$build_root" apt-get install -y --no-install-recommends git make >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; fail "apt could not install git and make (see $log)"; }
git clone -q --no-checkout "$source_dir" "$build_root/root/rublemer"
git -C "$build_root/root/rublemer" checkout -q --detach "$commit"
took "git, make and the clone"
step "make deb JOBS=$jobs in the fresh root (tools/install-deps.sh first)"
in_root "$build_root" make -C /root/rublemer deb JOBS="$jobs" >>"$log" 2>&1 ||
  { tail -n 40 "$log" >&2; fail "make deb failed in the fresh root (see $log)"; }
took "make deb"
debs=("$build_root"/root/rublemer/build/deb/rublemer_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "make deb left no single package in build/deb"
deb=$(basename "${debs[0]}")
cp "${debs[0]}" "$out/$deb"
summary=$(grep -E '^[0-9]+% tests passed' "$build_root/root/rublemer/build/deb/work/build.log" || true)
echo "   $deb; its build's tests: ${summary:-none}"
[[ $summary == "100% tests passed, 0 tests failed out of "* ]] || fail "the package build ran no tests"

target=${FRESH_ROOT_MAKE_TEST:-}
if [[ -n $target ]]; then
  step "make $target JOBS=$jobs in the fresh root"
  test_log="$out/fresh-root-make-$target.log"
  in_root "$build_root" make -C /root/rublemer "$target" JOBS="$jobs" >"$test_log" 2>&1 ||
    { tail -n 60 "$test_log" >&2; fail "make $target failed in the fresh root (see $test_log)"; }
  took "$(grep -E '^[0-9]+% tests passed' "$test_log" | tr '\n' ';' | sed 's/;$//; s/;/; /g')"
fi

# 2. A user's machine that has never seen the build.
log="$out/fresh-root-install.log"
: >"$log"
step "installing $deb with apt into another fresh root"
new_root install
install_root=$root
cp "$out/$deb" "$install_root/root/"
in_root "$install_root" apt-get update >>"$log" 2>&1 || fail "apt-get update failed in the fresh root (see $log)"
in_root "$install_root" apt-get install -y "/root/$deb" >>"$log" 2>&1 ||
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
# source's debian/tests, as autopkgtest runs them.
step "the as-installed tests (debian/tests/control)"
control="$build_root/root/rublemer/debian/tests/control"
tests=$(sed -n 's/^Tests:[[:space:]]*//p' "$control")
depends=$(sed -n 's/^Depends:[[:space:]]*//p' "$control" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' |
  grep -vx '@' | tr '\n' ' ')
[[ -n $tests ]] || fail "debian/tests/control names no test"
in_root "$install_root" apt-get install -y --no-install-recommends $depends >>"$log" 2>&1 ||
  fail "apt could not install the tests' Depends: $depends (see $log)"
in_root "$install_root" useradd --create-home tester
mkdir -p "$install_root/home/tester/tests"
cp -r "$build_root/root/rublemer/debian/tests/." "$install_root/home/tester/tests/"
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

# 3. Nothing left behind.
step "purging the package"
listed=$(in_root "$install_root" dpkg-query -L rublemer | grep '^/usr/' || true)
in_root "$install_root" apt-get purge -y rublemer >>"$log" 2>&1 || fail "apt could not purge the package"
while IFS= read -r path; do
  [[ -n $path && ( -f $install_root$path || -L $install_root$path ) ]] && fail "$path is left after purging"
done <<<"$listed"
took "purged"
echo "1 passed, 0 failed"
