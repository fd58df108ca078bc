#!/usr/bin/env bash
# Times ombrix-strip end to end on a generated 200 MB legacy page (best of
# five runs, timed to the nanosecond; MB are 10^6 bytes), and measures its
# peak memory as a filter and as an in-place converter on a 1 GB page.
# Prints the figures; asserts nothing.
source "$(dirname "$0")/setup-env.sh"
configure "$BUILD" -DOMBRIX_BENCH=ON
cmake --build "$BUILD" --target ombrix-strip ombrix_bench -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
setup=(--no-setup --remove FONT --remove CENTER --remove B --remove '<!--'
  --empty TABLE --empty TR --empty TD --empty P --empty BODY --empty A --nbsp)

peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'; }
# Nanoseconds one run of the tool takes, its output thrown away.
nanos() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $(($(date +%s%N) - start))
}
# "N MB/s (S s)" for `bytes` done in `ns` nanoseconds, MB being 10^6 bytes.
rate() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.0f MB/s (%.3f s)", b * 1000 / t, t / 1e9 }'; }

size=$("$BUILD/bench/ombrix_bench" --generate "$work/page.html" 200)
best=
for _ in 1 2 3 4 5; do
  t=$(nanos "$tool" "${setup[@]}" "$work/page.html")
  [[ -z $best || $t -lt $best ]] && best=$t
done
echo "end to end, $((size / 1000000)) MB file to /dev/null: $(rate "$size" "$best")"
t=$(nanos "$tool" "${setup[@]}" -i "$work/page.html")
echo "in place, $((size / 1000000)) MB file: $(rate "$size" "$t")"

rm -f "$work"/page.*
size=$("$BUILD/bench/ombrix_bench" --generate "$work/big.html" 1024)
echo "peak memory, filter over $((size / 1048576)) MB: $(peak_mb "$tool" "${setup[@]}" <"$work/big.html") MB"
echo "peak memory, in place over $((size / 1048576)) MB: $(peak_mb "$tool" "${setup[@]}" -i "$work/big.html") MB"
