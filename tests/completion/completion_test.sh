#!/usr/bin/env bash
# Tries the bash completions in DIR (ombrix-strip and ombrix) as bash would
# run them at the end of a command line, in a folder of sample files.
#   completion_test.sh DIR
export LC_ALL=C
set -u
dir=$(cd "$1" && pwd)
framework=/usr/share/bash-completion/bash_completion
if [[ ! -f $framework ]]; then
  echo "bash-completion is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
touch "$work/"{page.html,OLD.HTM,c.Html,d.sHtM,-dash.html,site.tag,notes.txt,page.html.txt}
failed=0

complete_line() {  # complete_line LINE: the completions bash offers at its end
  local command=${1%% *}
  (cd "$work" && bash -c '
    source "$1"
    source "$2"
    COMP_LINE=$4 COMP_POINT=${#4}
    read -ra COMP_WORDS <<<"$4"
    [[ $4 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$3" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ "$framework" "$dir/$command" "_${command//-/_}" "$1")
}
expect() {  # expect LINE OFFERED
  local got
  got=$(complete_line "$1")
  if [[ $got != "$2" ]]; then
    echo "FAIL: completing '$1' offered '$got', not '$2'"
    failed=1
  fi
}

pages="-dash.html OLD.HTM c.Html d.sHtM folder page.html"
expect "ombrix-strip " "$pages"
expect "ombrix-strip c" "c.Html"
expect "ombrix-strip --setup " "folder site.tag"
expect "ombrix-strip -is " "folder site.tag"
expect "ombrix-strip --save-setup " "folder site.tag"
expect "ombrix-strip --harvest " "$pages"
expect "ombrix-strip --output-dir " "folder"
expect "ombrix-strip --eol c" "crlf"
expect "ombrix-strip --records j" "jsonl"
expect "ombrix-strip --in" "--in-place --include="
expect "ombrix-strip --rec" "--records= --recursive"
expect "ombrix-strip --files0" "--files0-from="
# After "--" every word is a page, whatever it looks like.
expect "ombrix-strip -i -- " "$pages"
expect "ombrix-strip -- -" "-dash.html"
expect "ombrix-strip -- --in" ""
expect "ombrix-strip -- -s " "$pages"

expect "ombrix " "$pages"
expect "ombrix --" "--help --version"
expect "ombrix -platform off" "offscreen"
expect "ombrix -style Fusion " "$pages"
expect "ombrix -stylesheet " "folder"
# Only the first page is converted.
expect "ombrix page.html " ""

exit $failed
