#!/usr/bin/env bash
# check_make_help.sh SOURCE: `make help` and README's table of make targets
# list the same targets with the same words, and every rule of the Makefile
# but `all` has its line, public or internal, so that a new target cannot
# miss the list.
set -euo pipefail
source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$source_dir"

help=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory help) || fail "make help failed"
# "make TARGET   TEXT" of make help, one line each; the internal steps' line
# names only internal steps.
from_help=$(sed -n 's/^make \([a-z0-9-]*\)  *\(.*\)$/\1: \2/p' <<<"$help")
[[ -n $from_help ]] || fail "make help lists no target"
# "| `make TARGET` | TEXT |" of README's table, code marks dropped.
from_readme=$(sed -n 's/^| `make \([a-z0-9-]*\)` | \(.*\) |$/\1: \2/p' README.md | tr -d '`')
[[ -n $from_readme ]] || fail "README.md has no table of make targets"
if ! difference=$(diff <(echo "$from_help") <(echo "$from_readme")); then
  fail "make help (<) and README's table of targets (>) differ:"$'\n'"$difference"
fi

# Every rule carries its line; internal ones are listed as such.
without=$(grep -E '^[a-z0-9-]+:([^=]|$)' Makefile | grep -v '## ' | cut -d: -f1 | grep -vx all || true)
[[ -z $without ]] || fail "Makefile rules without a line for make help: $without"
internal=$(sed -n 's/^Internal steps of these: //p' <<<"$help")
for step in $internal; do
  grep -q "^$step: " <<<"$from_help" && fail "$step is listed both as public and as internal"
  grep -q "^| \`make $step\` |" README.md && fail "README's table lists the internal step $step"
done
echo "$(wc -l <<<"$from_help") targets agree, $(wc -w <<<"$internal") internal steps"
