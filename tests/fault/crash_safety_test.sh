#!/usr/bin/env bash
# Converts a large page in place and kills the tool with SIGKILL at random
# moments from start to finish: after each kill the page's own name holds
# exactly its old or its new text, and the backup, when there is one, the
# old text. Then stops it with SIGTERM and SIGHUP mid-way: no helper file may
# be left behind. (SIGINT is left out: a script's background job ignores it.)
#   crash_safety_test.sh TOOL
# Messages in the C locale's words, whatever locale the machine has.
export LC_ALL=C
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}

# About 40 MB of legacy markup, so a conversion lasts long enough to be hit.
line=$'<TR><TD><FONT FACE="Arial" SIZE=2><B>Item</B></FONT></TD><TD ALIGN=right>&nbsp;42</TD></TR>\r\n'
printf '%s' "$line" >"$work/old.html"
for _ in $(seq 18); do cat "$work/old.html" "$work/old.html" >"$work/twice" && mv "$work/twice" "$work/old.html"; done
args=(--no-setup --remove font --remove b --empty td)
"$tool" "${args[@]}" <"$work/old.html" >"$work/new.html" || fail "the filter failed on the page"

mkdir "$work/run"
start=$(date +%s%N)
cp "$work/old.html" "$work/run/page.html"
"$tool" "${args[@]}" -i "$work/run/page.html" || fail "the plain conversion failed"
cmp -s "$work/run/page.html" "$work/new.html" || fail "the conversion's text differs from the filter's"
span=$((($(date +%s%N) - start) / 1000000))  # milliseconds, the copy included
echo "one conversion takes about $span ms"

for i in $(seq 24); do
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$work/old.html" "$work/run/page.html"
  delay=$((RANDOM % (span + 1)))
  "$tool" "${args[@]}" -i "$work/run/page.html" &
  pid=$!
  sleep "$(printf '0.%03d' "$delay")"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if cmp -s "$work/run/page.html" "$work/old.html"; then
    state=old
  elif cmp -s "$work/run/page.html" "$work/new.html"; then
    state=new
  else
    fail "kill after $delay ms: the page holds neither its old nor its new text"
    continue
  fi
  if [[ -e $work/run/page.~tml ]] && ! cmp -s "$work/run/page.~tml" "$work/old.html"; then
    fail "kill after $delay ms: the backup is not the old text"
    continue
  fi
  [[ $state == new && ! -e $work/run/page.~tml ]] && fail "kill after $delay ms: new text but no backup"
  passed=$((passed + 1))
done

for signal in TERM HUP; do
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$work/old.html" "$work/run/page.html"
  "$tool" "${args[@]}" -i "$work/run/page.html" 2>/dev/null &
  pid=$!
  sleep "$(printf '0.%03d' $((span / 3)))"
  kill -"$signal" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  left=$(cd "$work/run" && ls -A | grep -vxF -e page.html -e page.~tml)
  if [[ -n $left ]]; then
    fail "SIG$signal: left behind: $left"
  elif ! cmp -s "$work/run/page.html" "$work/old.html" && ! cmp -s "$work/run/page.html" "$work/new.html"; then
    fail "SIG$signal: the page is not whole"
  elif ((status != 0 && status != 128 + $(kill -l "$signal"))); then
    fail "SIG$signal: exit status $status"
  else
    passed=$((passed + 1))
  fi
done

echo "$passed passed, $failed failed"
((failed == 0))
