#!/usr/bin/env bash
# fresh_root_test.sh DEB_DIR: what `make test-package` runs. Installs the
# package DEB_DIR/rublemer_*.deb with apt into a fresh Debian 12 root that
# has never seen the build, checks what it installed, starts
# /usr/bin/rublemer there under Xvfb and waits for its window; then purges
# the package and checks that it leaves nothing behind.
#
# Needs root (debootstrap, chroot, mounts) and the network: the packages come
# from the Debian mirror this machine's apt uses. The pristine root is made
# once with debootstrap and kept as a tarball beside DEB_DIR; every run
# unpacks a new copy of it.
set -euo pipefail
deb_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "the fresh-root test needs root (debootstrap, chroot and mounts)"
debs=("$deb_dir"/rublemer_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package in $deb_dir (make deb)"
deb=${debs[0]}

# The mirror of this machine's Debian sources, never written into the project.
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $mirror ]] || fail "no Debian mirror found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"

cache="$(dirname "$deb_dir")/fresh-root"
tarball="$cache/bookworm-minbase.tar"
mkdir -p "$cache"
if [[ ! -f $tarball ]]; then
  echo "Making a Debian 12 minbase root from $mirror (once; kept in $tarball)"
  staging=$(mktemp -d "$cache/debootstrap-XXXXXX")
  debootstrap --variant=minbase bookworm "$staging" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; rm -rf --one-file-system "$staging"; fail "debootstrap failed"; }
  tar -C "$staging" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
fi

root=$(mktemp -d /tmp/rublemer-fresh-root-XXXXXX)
mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  if ! findmnt -rno TARGET | grep -q "^$root/"; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
tar -C "$root" -xf "$tarball"
for fs in proc dev tmp; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    dev) mount --bind /dev "$root/dev" ;;
    tmp) mount -t tmpfs tmpfs "$root/tmp" ;;
  esac
  mounts+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/root/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
log="$cache/fresh-root-test.log"
: >"$log"
step() { echo "-- $*"; }

step "installing $(basename "$deb") with apt"
in_root apt-get update >>"$log" 2>&1 || fail "apt-get update failed in the fresh root (see $log)"
in_root apt-get install -y "/root/$(basename "$deb")" >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; fail "apt could not install the package"; }
for package in rublemer fonts-dejavu-core qt6-translations-l10n qt6-qpa-plugins qt6-wayland gsettings-desktop-schemas; do
  in_root dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
    fail "$package is not installed"
done
for file in /usr/bin/rublemer /usr/share/doc/rublemer/copyright /usr/share/man/man1/rublemer.1.gz \
            /usr/share/metainfo/ru.rublemer.Rublemer.metainfo.xml \
            /usr/share/applications/ru.rublemer.Rublemer.desktop \
            /usr/share/icons/hicolor/256x256/apps/ru.rublemer.Rublemer.png; do
  [[ -f $root$file ]] || fail "$file is not installed"
done

step "starting /usr/bin/rublemer under Xvfb"
# The X server and the tools that look for the window, after the package.
in_root apt-get install -y --no-install-recommends xvfb xdotool >>"$log" 2>&1 ||
  fail "apt could not install Xvfb and xdotool (see $log)"
in_root sh -c '
  Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  xvfb=$!
  for i in $(seq 100); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
  DISPLAY=:7 LANG=ru_RU.UTF-8 /usr/bin/rublemer >/tmp/rublemer.log 2>&1 &
  program=$!
  window=$(DISPLAY=:7 timeout 30 xdotool search --sync --onlyvisible --classname "^rublemer\$" | head -n 1)
  name=$( [ -n "$window" ] && DISPLAY=:7 xdotool getwindowname "$window")
  status=0
  if [ -z "$window" ]; then
    echo "the program showed no window" >&2; cat /tmp/rublemer.log >&2; status=1
  elif [ "$name" != "Рублемер" ]; then
    echo "the window is titled \"$name\", not Рублемер" >&2; status=1
  elif ! kill -0 $program 2>/dev/null; then
    echo "the program ended" >&2; status=1
  else
    echo "window $window: $name"
  fi
  kill $program 2>/dev/null; wait $program 2>/dev/null
  kill $xvfb; wait $xvfb 2>/dev/null
  exit $status' || fail "the installed program showed no window"

step "purging the package"
listed=$(in_root dpkg-query -L rublemer | grep '^/usr/' || true)
in_root apt-get purge -y rublemer >>"$log" 2>&1 || fail "apt could not purge the package"
while IFS= read -r path; do
  [[ -n $path && ( -f $root$path || -L $root$path ) ]] && fail "$path is left after purging"
done <<<"$listed"
echo "1 passed, 0 failed"
