#!/bin/sh
# Starts the desktop program with files on its command line: it converts the
# first in place, keeps the old text under the backup name, warns about the
# others and ends by itself. --help and --version answer before Qt starts, so
# they need no display, and never convert a file.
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

for option in --help -h; do
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform timeout 30 \
    "$program" "$dir/my page.html" "$option" >"$dir/out"
  grep -q '^Usage: ombrix \[FILE\]' "$dir/out"
done
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform timeout 30 "$program" --version >"$dir/out"
test "$(head -n 1 "$dir/out")" = "ombrix $version"
# A second conversion would have put the once-converted text into the backup.
cmp "$dir/old" "$dir/my page.~tml"
