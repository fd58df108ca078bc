#!/usr/bin/env bash
# Drives the desktop window on the offscreen platform through open, strip,
# save and new of a generated 100 MB legacy page (or of SIZE MB given as the
# first argument), and prints the time and memory of each step and the
# process's peak memory as /usr/bin/time saw it. Prints figures; asserts nothing.
source "$(dirname "$0")/setup-env.sh"
export QT_QPA_PLATFORM=offscreen
mb=${1:-100}
configure "$BUILD" -DOMBRIX_GUI=ON -DOMBRIX_BENCH=ON
cmake --build "$BUILD" --target ombrix-bench-window ombrix_bench -j "$JOBS" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

size=$("$BUILD/bench/ombrix_bench" --generate "$work/page.html" "$mb")
echo "page: $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }') MB)"
/usr/bin/time -f 'peak RSS (/usr/bin/time): %M KB, wall %e s' \
  "$BUILD/ui/qt/ombrix-bench-window" "$work/page.html" "$work/out.html" 2>&1 | grep -v '^QStandardPaths'
