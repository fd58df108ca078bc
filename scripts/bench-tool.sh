#!/usr/bin/env bash
# Times ombrix-strip end to end on a generated 50 MB legacy page, and
# measures its peak memory as a filter and as an in-place converter on a
# 1 GB page. Prints the figures; asserts nothing.
source "$(dirname "$0")/setup-env.sh"
configure "$BUILD"
cmake --build "$BUILD" --target ombrix-strip ombrix_bench -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
setup=(--no-setup --remove FONT --remove CENTER --remove B --remove '<!--'
  --empty TABLE --empty TR --empty TD --empty P --empty BODY --empty A --nbsp)

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }
peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'; }

size=$("$BUILD/bench/ombrix_bench" --generate "$work/page.html" 50)
best=999
for _ in 1 2 3; do
  t=$(seconds "$tool" "${setup[@]}" "$work/page.html")
  best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
done
echo "end to end, 50 MB file to /dev/null: $(awk -v s="$size" -v t="$best" 'BEGIN { printf "%.0f MB/s (%.2f s)", s / 1048576 / t, t }')"
t=$(seconds "$tool" "${setup[@]}" -i "$work/page.html")
echo "in place, 50 MB file: $(awk -v s="$size" -v t="$t" 'BEGIN { printf "%.0f MB/s (%.2f s)", s / 1048576 / t, t }')"

rm -f "$work"/page.*
size=$("$BUILD/bench/ombrix_bench" --generate "$work/big.html" 1024)
echo "peak memory, filter over $((size / 1048576)) MB: $(peak_mb "$tool" "${setup[@]}" <"$work/big.html") MB"
echo "peak memory, in place over $((size / 1048576)) MB: $(peak_mb "$tool" "${setup[@]}" -i "$work/big.html") MB"
