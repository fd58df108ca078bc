#!/usr/bin/env bash
# Runs the plain-text strip cases through the command-line tool: for every
# NAME.in, the arguments in NAME.args (one per line) and the expected output
# in NAME.out. Then feeds pathological inputs that must finish quickly.
# Messages in the C locale's words, whatever locale the machine has.
export LC_ALL=C
set -u
tool=$1
dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

for input in "$dir"/*.in; do
  name=$(basename "$input" .in)
  args=()
  if [[ -f "$dir/$name.args" ]]; then
    while IFS= read -r line || [[ -n $line ]]; do args+=("$line"); done <"$dir/$name.args"
  fi
  if "$tool" --no-setup --eol=lf "${args[@]}" <"$input" >"$work/out" 2>"$work/err" && cmp -s "$work/out" "$dir/$name.out"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "case $name failed"
    diff "$dir/$name.out" "$work/out" | head -20
    cat "$work/err"
  fi
done

# Pathological inputs: output size and success are checked, and the CTest
# timeout catches anything quadratic.
check() {
  local name=$1 expected=$2
  shift 2
  local got
  got=$("$tool" --no-setup --eol=lf "$@" <"$work/in" | wc -c)
  if [[ ${PIPESTATUS[0]:-0} == 0 && $got == "$expected" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "case $name failed: $got bytes of output, expected $expected"
  fi
}
head -c 20000000 /dev/zero | tr '\0' 'x' >"$work/in"
check huge-line 20000001
# A line from a pipe comes in small reads, after each of which the reader
# looks for a place to cut the line: only in what that read added, or a
# line of 60 MB without any place to cut takes 12 s instead of under one.
if got=$(set -o pipefail && head -c 60000000 /dev/zero | tr '\0' '.' | timeout 8 "$tool" --no-setup --eol=lf | wc -c) &&
  [[ $got == 60000001 ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "case huge-line-from-a-pipe failed: $got bytes of output"
fi
head -c 2000000 /dev/zero | tr '\0' '<' >"$work/in"
check deep-run-of-lt 2000001
check deep-run-of-lt-removed 2000001 --remove ''
{ printf '<font'; head -c 5000000 /dev/zero | tr '\0' ' '; } >"$work/in"
check unclosed-removed-tag 0 --remove font
{ printf 'x<!--'; head -c 3000000 /dev/zero | tr '\0' '-'; } >"$work/in"
check unclosed-comment 2 --remove '<!--'
{ printf '<td'; for i in $(seq 20000); do printf '\nwidth=%d' "$i"; done; printf '>x\n'; } >"$work/in"
check emptied-tag-over-many-lines 6 --empty td
# 16 MB lines of tag starts, of unended comments and of a nameless tag.
head -c 8388608 /dev/zero | sed 's/\x0/<a/g' >"$work/in"
check run-of-tag-starts 16777216 --remove a  # the last "<a" is a whole name: one space
head -c 4194304 /dev/zero | sed 's/\x0/<!--/g' >"$work/in"
check run-of-unended-comments 0 --remove '<!--'
{ printf '<'; head -c 8388608 /dev/zero | sed 's/\x0/ \//g'; } >"$work/in"
check nameless-tag-of-many-slashes 0 --remove ''

# The harvester over inputs that re-take a tag's name at every space or run
# one tag over a huge line.
harvest() {
  local name=$1 expected=$2
  local got
  got=$("$tool" --no-setup --eol=lf --harvest "$work/in" | wc -l)
  if [[ ${PIPESTATUS[0]:-0} == 0 && $got == "$expected" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "case $name failed: $got names, expected $expected"
  fi
}
{ printf '<'; yes ' /' | head -n 300000 | tr -d '\n'; printf '>\n'; } >"$work/in"
harvest harvest-unnamed-tag-with-many-spaces 1
{ printf '<'; head -c 3000000 /dev/zero | tr '\0' 'a'; printf ' <b x'; head -c 3000000 /dev/zero | tr '\0' 'c'; printf '>\n'; } >"$work/in"
harvest harvest-huge-tags 2
# Harvests and setups grow linearly with their names, in whatever order the
# names come: 20,000 distinct names, and a setup of 10,000 entries that is
# loaded, saved and used, each within a few seconds.
seq 20000 | shuf --random-source=<(yes) | awk '{ printf "<T%d a=1>x</T%d>\n", $1, $1 }' >"$work/in"
# (timeout ends a run that takes longer, and pipefail makes that a failure)
if got=$(set -o pipefail && timeout 5 "$tool" --no-setup --harvest=- <"$work/in" | wc -l) &&
  [[ $got == 20000 ]]; then  # an end tag's name is its start tag's
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "case harvest-of-20000-names failed: $got names"
fi
seq 10000 | shuf --random-source=<(yes) | awk 'BEGIN { print "[RemoveTags]" } { printf "%d =N%d\r\n", NR - 1, $1 }' >"$work/big.tag"
if got=$(set -o pipefail && timeout 5 "$tool" --setup "$work/big.tag" --save-setup=- | grep -c ' =N') &&
  out=$(printf '<N7777>kept</N7777> <P>\n' | timeout 5 "$tool" --setup "$work/big.tag" --eol=lf) &&
  [[ $got == 10000 && $out == "kept <P>" ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "case setup-of-10000-entries failed: $got entries saved, output '$out'"
fi

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
