#!/bin/sh
# Starts the desktop program with a file on its command line: it converts the
# file in place, keeps the old text under the backup name and ends by itself.
set -eu
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Whatever the program remembers goes to a folder of the test's own.
export XDG_CONFIG_HOME="$dir/config"

printf '<p>  a</p>\r\n\r\n   \r\nb\r\n' >"$dir/old"
cp "$dir/old" "$dir/my page.html"
printf '<p> a</p>\r\nb\r\n' >"$dir/expected"

QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$dir/my page.html" 2>/dev/null
cmp "$dir/expected" "$dir/my page.html"
cmp "$dir/old" "$dir/my page.~tml"
