#!/usr/bin/env bash
# Times in-place conversion of many small pages side by side: ombrix-strip
# with -j1 and with every core, perl -pi and sed -i doing a like job, each
# on a fresh copy of 2,000 pages of the example's size, in one run. Prints
# each command's best and median time and its ratio to ombrix-strip.
# COPIES makes each page that many example pages long, to tell the cost of
# the files' own work from the cost of handling many files.
#   scripts/bench-many.sh [PAGES] [ROUNDS] [COPIES]
source "$(dirname "$0")/setup-env.sh"
pages=${1:-2000}
rounds=${2:-5}
copies=${3:-1}
configure "$BUILD"
cmake --build "$BUILD" --target ombrix-strip -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Pages of the example's size and markup, each a little different.
mkdir "$work/pages"
for ((c = 0; c < copies; c++)); do cat "$ROOT/examples/legacy.html"; done >"$work/page.html"
for ((i = 0; i < pages; i++)); do
  sed "s/Weekly Specials/Weekly Specials $i/" "$work/page.html" >"$work/pages/page$i.html"
done
setup="$ROOT/examples/legacy.tag"
# The same job as regular expressions: drop the Remove list's tags and the
# comments, strip the attributes of the Empty list's tags.
perl_job='s/<!--.*?-->//g; s/<\/?(?:center|font|meta)\b[^>]*>//gi; s/<(\/?)(body|p|table|td|tr)\b[^>]*>/<$1$2>/gi'
sed_job='s/<!--[^>]*-->//g; s/<\/?(center|font|meta)\b[^>]*>//gI; s/<(\/?)(body|p|table|td|tr)\b[^>]*>/<\1\2>/gI'

declare -A runs
commands=("ombrix-strip -j$(nproc)" "ombrix-strip -j1" "perl -pi" "sed -i")
run() {  # run NAME DIR
  case $1 in
    "ombrix-strip -j1") "$tool" -s "$setup" -i -j1 -r "$2" ;;
    "ombrix-strip -j"*) "$tool" -s "$setup" -i -r "$2" ;;
    "perl -pi") find "$2" -name '*.html' -print0 | xargs -0 perl -pi -e "$perl_job" ;;
    "sed -i") find "$2" -name '*.html' -print0 | xargs -0 sed -i -E "$sed_job" ;;
  esac
}
for ((r = 0; r < rounds; r++)); do
  for name in "${commands[@]}"; do  # interleaved, so drift hits every command alike
    rm -rf "$work/copy" && cp -r "$work/pages" "$work/copy" && sync
    start=$(date +%s%N)
    run "$name" "$work/copy" >/dev/null || echo "$name failed" >&2
    runs[$name]+="$((($(date +%s%N) - start) / 1000000)) "
  done
done

stats() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR] = $1} END {print a[1], a[int((NR + 1) / 2)]}'; }
read -r ours _ <<<"$(stats "${runs[${commands[0]}]}")"
printf '%d pages of %d bytes, %d rounds, %d cores\n' "$pages" "$(wc -c <"$work/page.html")" "$rounds" "$(nproc)"
printf '%-20s %10s %10s %14s\n' command best/ms median/ms "best vs ours"
for name in "${commands[@]}"; do
  read -r best median <<<"$(stats "${runs[$name]}")"
  printf '%-20s %10d %10d %13.2fx\n' "$name" "$best" "$median" "$(awk -v a="$best" -v b="$ours" 'BEGIN { print a / b }')"
done
