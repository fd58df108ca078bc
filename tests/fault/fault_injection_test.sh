#!/usr/bin/env bash
# Makes each file operation of an in-place conversion and of a setup save
# fail in turn, through the preloaded shim, and checks every outcome: exit
# status 1 with a message naming the file and the reason, the file whole
# (its old text, or its complete new text), the backup absent or the old
# text, and no helper file left behind. Then fills a small disk.
#   fault_injection_test.sh TOOL SHIM
# Messages in the C locale's words, whatever locale the machine has.
export LC_ALL=C
set -u
tool=$1
shim=$2
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0

fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}

old_page=$'<html>\r\n<FONT size=2>Old</FONT> text\r\n</html>\r\n'
new_page=$'<html>\r\nOld text\r\n</html>\r\n'
old_setup=$'[KeepTags]\r\n0 =OLD\r\n'
printf '%s' "$old_page" >"$work/old.html"
printf '%s' "$new_page" >"$work/new.html"
printf '%s' "$old_setup" >"$work/old.tag"

# Runs the tool under the shim; sets status, err and the log of matching calls.
faulty() {  # faulty OP NTH ARGS...
  local op=$1 nth=$2
  shift 2
  rm -f "$work/log"
  OMBRIX_FAULT_OP=$op OMBRIX_FAULT_NTH=$nth OMBRIX_FAULT_DIR="$dir" OMBRIX_FAULT_LOG="$work/log" \
    LD_PRELOAD="$shim" "$tool" --no-setup "$@" </dev/null >/dev/null 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
}

calls() { [[ -f $work/log ]] && wc -l <"$work/log" || echo 0; }

# Only the named files may be left in the folder.
only_files() {  # only_files CASE NAME...
  local what=$1 extra
  shift
  extra=$(cd "$dir" && ls -A | grep -vxF -f <(printf '%s\n' "$@"))
  [[ -z $extra ]] || fail "$what: left behind: $extra"
}

check_conversion() {  # check_conversion CASE
  local what=$1
  if ((status == 1)); then
    cmp -s "$dir/page.html" "$work/old.html" || fail "$what: failed, but the file does not hold its old text"
    [[ ! -e $dir/page.~tml ]] || cmp -s "$dir/page.~tml" "$work/old.html" || fail "$what: the backup is not the old text"
    [[ $err == *"$dir/page.html"*": "* ]] || fail "$what: the message does not name the file and a reason: $err"
  elif ((status == 0)); then
    # A failure the tool could get round (a retried read, say) must still
    # leave a complete result.
    cmp -s "$dir/page.html" "$work/new.html" && cmp -s "$dir/page.~tml" "$work/old.html" ||
      fail "$what: reported success with a wrong result"
  else
    fail "$what: exit status $status: $err"
  fi
  only_files "$what" page.html page.~tml
  passed=$((passed + 1))
}

check_save() {  # check_save CASE
  local what=$1
  if ((status == 1)); then
    cmp -s "$dir/my.tag" "$work/old.tag" || fail "$what: failed, but the setup file changed"
    [[ $err == *"$dir/my.tag"* ]] || fail "$what: the message does not name the file: $err"
  elif ((status == 0)); then
    grep -qi "=font" "$dir/my.tag" || fail "$what: reported success but the setup was not written"
  else
    fail "$what: exit status $status: $err"
  fi
  only_files "$what" my.tag
  passed=$((passed + 1))
}

# Two pages in one run: their new texts go to disk with one syncfs before
# either is moved into place. Each page ends whole, converted with its old
# text in the backup, or old with a message that names it.
check_two() {  # check_two CASE
  local what=$1 page
  ((status == 0 || status == 1)) || fail "$what: exit status $status: $err"
  for page in page other; do
    if cmp -s "$dir/$page.html" "$work/new.html"; then
      cmp -s "$dir/$page.~tml" "$work/old.html" || fail "$what: $page converted without its old text as the backup"
    elif cmp -s "$dir/$page.html" "$work/old.html"; then
      [[ ! -e $dir/$page.~tml ]] || cmp -s "$dir/$page.~tml" "$work/old.html" || fail "$what: $page's backup is not the old text"
      [[ $err == *"$dir/$page.html: "* ]] || fail "$what: $page kept its old text without a message: $err"
    else
      fail "$what: $page is neither its old nor its new text"
    fi
  done
  only_files "$what" page.html page.~tml other.html other.~tml
  passed=$((passed + 1))
}

two_pages() {
  dir=$1 && mkdir "$dir" && printf '%s' "$old_page" >"$dir/page.html" && printf '%s' "$old_page" >"$dir/other.html"
}

for op in open read write fsync link rename close; do
  # A clean run under the shim counts the calls that could fail.
  dir="$work/count" && rm -rf "$dir" && mkdir "$dir" && printf '%s' "$old_page" >"$dir/page.html"
  faulty "$op" 0 -i --remove font "$dir/page.html"
  count=$(calls)
  for ((nth = 1; nth <= count; nth++)); do
    dir="$work/$op-$nth" && mkdir "$dir" && printf '%s' "$old_page" >"$dir/page.html"
    faulty "$op" "$nth" -i --remove font "$dir/page.html"
    check_conversion "in place, $op call $nth of $count"
  done

  rm -rf "$work/count" && two_pages "$work/count"
  faulty "$op" 0 -i -j1 --remove font "$dir/page.html" "$dir/other.html"
  count=$(calls)
  for ((nth = 1; nth <= count; nth++)); do
    two_pages "$work/two-$op-$nth"
    faulty "$op" "$nth" -i -j1 --remove font "$dir/page.html" "$dir/other.html"
    check_two "two pages in place, $op call $nth of $count"
  done

  dir="$work/count" && rm -rf "$dir" && mkdir "$dir" && printf '%s' "$old_setup" >"$dir/my.tag"
  faulty "$op" 0 --remove font --save-setup "$dir/my.tag"
  count=$(calls)
  for ((nth = 1; nth <= count; nth++)); do
    dir="$work/save-$op-$nth" && mkdir "$dir" && printf '%s' "$old_setup" >"$dir/my.tag"
    faulty "$op" "$nth" --remove font --save-setup "$dir/my.tag"
    check_save "setup save, $op call $nth of $count"
  done
done

# A page the strip leaves as it is costs no write, however large; one that
# changes only at its end is written whole.
dir="$work/clean" && mkdir "$dir"
for i in $(seq 40000); do printf 'line %05d of a clean page\n' "$i"; done >"$dir/page.html"
cp "$dir/page.html" "$work/clean.orig"
faulty write 0 -i --remove font "$dir/page.html"
if ((status == 0 && $(calls) == 0)) && cmp -s "$dir/page.html" "$work/clean.orig"; then
  passed=$((passed + 1))
else
  fail "clean page: status $status, $(calls) writes: $err"
fi
printf '<FONT>last</FONT>\n' >>"$dir/page.html"
faulty write 0 -i --remove font "$dir/page.html"
{ cat "$work/clean.orig"; printf 'last\n'; } >"$work/clean.new"
if ((status == 0 && $(calls) > 0)) && cmp -s "$dir/page.html" "$work/clean.new"; then
  passed=$((passed + 1))
else
  fail "page changed at its end: status $status, $(calls) writes: $err"
fi
only_files "clean page" page.html page.~tml

# A full disk: a small file system that holds the page and its backup link
# but not the new text, which CR LF breaks make longer than the old.
dir="$work/disk"
mkdir "$dir"
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=256k tmpfs "$dir" 2>/dev/null; then
  { printf '<html>\n'; for i in $(seq 4000); do printf '<FONT>line %04d of the old text</FONT>\n' "$i"; done; } >"$dir/page.html"
  cp "$dir/page.html" "$work/page.orig"
  "$tool" --no-setup -i --eol=crlf "$dir/page.html" 2>"$work/err"
  status=$?
  if ((status == 1)) && cmp -s "$dir/page.html" "$work/page.orig" && grep -q "$dir/page.html: " "$work/err"; then
    passed=$((passed + 1))
  else
    fail "full disk: status $status, $(cat "$work/err")"
  fi
  only_files "full disk" page.html page.~tml
  umount "$dir"
else
  echo "full disk: skipped, a small tmpfs can be mounted only by root where mounting is allowed"
fi

echo "$passed passed, $failed failed"
((failed == 0))
