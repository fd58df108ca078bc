#!/bin/sh
# Starts the desktop program with files on its command line: it converts the
# first in place, keeps the old text under the backup name, warns about the
# others and ends by itself. --help and --version answer before Qt starts, so
# they need no display, and never convert a file.
# Messages in the C locale's words, whatever locale the machine has.
export LC_ALL=C
set -eu
program=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Whatever the program remembers goes to a folder of the test's own, and no
# default setup of the machine's is found.
export XDG_CONFIG_HOME="$dir/config" XDG_CONFIG_DIRS="$dir/xdg"

printf '<p>  a</p>\r\n\r\n   \r\nb\r\n' >"$dir/old"
cp "$dir/old" "$dir/my page.html"
cp "$dir/old" "$dir/other.html"
printf '<p> a</p>\r\nb\r\n' >"$dir/expected"

QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$dir/my page.html" "$dir/other.html" 2>"$dir/stderr"
cmp "$dir/expected" "$dir/my page.html"
cmp "$dir/old" "$dir/my page.~tml"
cmp "$dir/old" "$dir/other.html"
grep -qF "ombrix: $dir/other.html: ignored" "$dir/stderr"

# The extension counts whole and in any letter case.
cp "$dir/old" "$dir/PAGE.SHTM"
QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$dir/PAGE.SHTM"
cmp "$dir/expected" "$dir/PAGE.SHTM"
cmp "$dir/old" "$dir/PAGE.~HTM"

# A page with LF breaks keeps them.
printf '<p>  a</p>\n\nb\n' >"$dir/lf.html"
QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$dir/lf.html"
printf '<p> a</p>\nb\n' | cmp - "$dir/lf.html"

# The window without a display says so and what to use instead; an option
# of neither Qt nor the program is a usage error, display or not.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" 2>"$dir/stderr" || status=$?
test "$status" = 1
test "$(cat "$dir/stderr")" = "ombrix: cannot open a display; for scripts use ombrix-strip"
status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711 timeout 20 "$program" 2>"$dir/stderr" || status=$?
test "$status" = 1
grep -qx "ombrix: cannot open a display; for scripts use ombrix-strip" "$dir/stderr"
status=0
QT_QPA_PLATFORM=offscreen timeout 20 "$program" --bogus 2>"$dir/stderr" || status=$?
test "$status" = 2
grep -q "^ombrix: unrecognized option '--bogus'" "$dir/stderr"
test ! -e ./--bogus

for option in --help -h; do
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform timeout 30 \
    "$program" "$dir/my page.html" "$option" >"$dir/out"
  grep -q '^Usage: ombrix \[FILE\]' "$dir/out"
done
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform timeout 30 "$program" --version >"$dir/out"
test "$(head -n 1 "$dir/out")" = "ombrix $version"
# A second conversion would have put the once-converted text into the backup.
cmp "$dir/old" "$dir/my page.~tml"

# Where no one can answer a message box (the offscreen platform, or no
# display at all), a file that cannot be converted is reported on standard
# error and the program ends with status 1 at once; a timeout would give 124.
mkfifo "$dir/fifo.html"
mkdir "$dir/folder.html"
ln -s nowhere.html "$dir/dangling.html"
printf '<p>x</p>\n' >"$dir/q.txt"
printf '\377\376<\000p\000>\000\n\000' >"$dir/wide.html"
cp "$dir/wide.html" "$dir/wide.copy"
files="fifo.html folder.html dangling.html q.txt"
# An immutable page, where the file system and the user allow making one.
cp "$dir/old" "$dir/immutable.html"
if chattr +i "$dir/immutable.html" 2>/dev/null; then
  files="$files immutable.html"
  trap 'chattr -i "$dir/immutable.html"; rm -rf "$dir"' EXIT
fi
for file in $files wide.html; do
  for display in offscreen none; do
    status=0
    if [ "$display" = offscreen ]; then
      QT_QPA_PLATFORM=offscreen timeout 20 "$program" "$dir/$file" 2>"$dir/stderr" || status=$?
    else
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$dir/$file" 2>"$dir/stderr" ||
        status=$?
    fi
    if [ "$status" != 1 ] || ! grep -q '^ombrix: ' "$dir/stderr"; then
      echo "$file, display $display: status $status, standard error:" >&2
      cat "$dir/stderr" >&2
      exit 1
    fi
  done
done
# The last run was that of the UTF-16 page: refused, and left as it was.
grep -q "^ombrix: $dir/wide.html: UTF-16 text; convert it to UTF-8 first" "$dir/stderr"
cmp "$dir/wide.copy" "$dir/wide.html"
cmp "$dir/old" "$dir/immutable.html"
test ! -e "$dir/wide.~tml"
QT_QPA_PLATFORM=offscreen timeout 20 "$program" "$dir/q.txt" 2>"$dir/stderr" || true
grep -qx 'ombrix: The selected file is of an unknown type. The program will terminate.' "$dir/stderr"

# SIGTERM and SIGHUP during a conversion remove the helper file that holds
# the new text so far, and the page keeps its old text. The signal is sent
# once the program holds the new text open (unnamed where the file system
# allows, else a hidden helper); a page of some 40 MB gives the time to see it.
mkdir "$dir/big"
printf '<TR><TD><FONT FACE="Arial" SIZE=2><B>Item</B></FONT></TD><TD>42</TD></TR>\r\n' >"$dir/big/old.html"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do
  cat "$dir/big/old.html" "$dir/big/old.html" >"$dir/big/twice" && mv "$dir/big/twice" "$dir/big/old.html"
done
for signal in TERM HUP; do
  rm -rf "$dir/run" && mkdir "$dir/run"
  cp "$dir/big/old.html" "$dir/run/page.html"
  # No timeout in between: the signal goes to the program itself (CTest's
  # own timeout ends a hang).
  QT_QPA_PLATFORM=offscreen "$program" "$dir/run/page.html" 2>/dev/null &
  pid=$!
  tries=0
  while ! ls -l "/proc/$pid/fd" 2>/dev/null | grep "$dir/run/" | grep -qv "/page.html$" && [ "$tries" -lt 400 ]; do
    tries=$((tries + 1))
    sleep 0.01
  done
  [ "$tries" -lt 400 ] || echo "SIG$signal: the new text was never seen open; sent anyway" >&2
  kill -"$signal" "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  left=$(ls -A "$dir/run" | grep -vxF -e page.html -e page.~tml || true)
  if [ -n "$left" ]; then
    echo "SIG$signal (status $status): left behind: $left" >&2
    exit 1
  fi
  # Hit before its end, the page has its old text; a conversion that beat
  # the signal leaves the old text in the backup.
  if [ -e "$dir/run/page.~tml" ]; then cmp "$dir/big/old.html" "$dir/run/page.~tml"; else cmp "$dir/big/old.html" "$dir/run/page.html"; fi
done

# The answer to --help and --version must reach standard output.
for option in --help --version; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$option" >/dev/full 2>"$dir/stderr" || status=$?
  test "$status" = 1
  grep -qx 'ombrix: write error' "$dir/stderr"
done
