#!/bin/sh
# Fetches the source package PACKAGE of the running Debian release into DIR
# and unpacks it in DIR/source, with apt's own means and nothing of the
# machine's apt set-up changed:
#   cmake/debian-source.sh PACKAGE DIR
# apt reads a sources list of its own, DIR/apt/sources/, with one deb-src
# entry for the mirror and keyring that the machine's own Debian entry
# (/etc/apt/sources.list.d/debian.sources, else /etc/apt/sources.list)
# names, for the running release's suite; its package lists and cache stay
# in DIR/apt too. The source package's signatures are checked by apt as for
# any package. What it did is in DIR/apt/log.
set -eu
package=$1 dir=$2

fail() {
  echo "cmake/debian-source.sh: $*" >&2
  exit 1
}

. /etc/os-release
suite=${VERSION_CODENAME:-}
[ -n "$suite" ] || fail "/etc/os-release names no release (VERSION_CODENAME)"

# The mirror (URIs) and keyring (Signed-By) of the machine's entry for the
# release's own suite.
uri= keyring=
if [ -r /etc/apt/sources.list.d/debian.sources ]; then
  set -- $(awk -v suite="$suite" '
    BEGIN { RS = ""; FS = "\n" }
    {
      uris = ""; keys = ""; suites = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
        if ($i ~ /^Signed-By:/) { keys = $i; sub(/^Signed-By:[ \t]*/, "", keys) }
        if ($i ~ /^Suites:/) { suites = " " $i " "; sub(/^ Suites:/, "", suites) }
      }
      gsub(/\t/, " ", suites)
      if (index(suites, " " suite " ") && uris != "") { split(uris, u, " "); print u[1], keys; exit }
    }' /etc/apt/sources.list.d/debian.sources)
  uri=${1:-} keyring=${2:-}
fi
if [ -z "$uri" ] && [ -r /etc/apt/sources.list ]; then
  uri=$(awk -v suite="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
                               if ($(i + 1) == suite) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$uri" ] || fail "no Debian mirror for $suite in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"

apt_dir=$dir/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
{
  echo "Types: deb-src"
  echo "URIs: $uri"
  echo "Suites: $suite"
  echo "Components: main"
  [ -z "$keyring" ] || echo "Signed-By: $keyring"
} >"$apt_dir/sources/debian-source.sources"

set -- -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources" \
       -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
log=$apt_dir/log
: >"$log"
apt-get "$@" update >>"$log" 2>&1 || { cat "$log" >&2; fail "apt-get update of the deb-src entry failed"; }
rm -rf "$dir/download"
mkdir -p "$dir/download"
(cd "$dir/download" && apt-get "$@" source --download-only "$package") >>"$log" 2>&1 ||
  { cat "$log" >&2; fail "apt-get source $package failed"; }

# Unpacked with Debian's patches applied, as the package builds it.
rm -rf "$dir/source"
dsc=$(ls "$dir"/download/*.dsc)
dpkg-source -x "$dsc" "$dir/source" >>"$log" 2>&1 || { cat "$log" >&2; fail "dpkg-source -x $dsc failed"; }
echo "$(basename "$dsc")"
