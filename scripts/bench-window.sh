#!/usr/bin/env bash
# Drives the desktop window on the offscreen platform as a user would, over a
# generated 100 MB legacy page (or SIZE MB, the first argument): open and
# new, then open, strip, save and new. Prints each step's time, the memory
# held after it and the peak so far, the process's peak as /usr/bin/time saw
# it and that peak over the page's size. Prints figures; asserts nothing.
source "$(dirname "$0")/setup-env.sh"
export QT_QPA_PLATFORM=offscreen
mb=${1:-100}
configure "$BUILD" -DOMBRIX_GUI=ON -DOMBRIX_BENCH=ON -DOMBRIX_DEV_TOOLS=ON
cmake --build "$BUILD" --target ombrix-bench-window ombrix_bench -j "$JOBS" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

size=$("$BUILD/bench/ombrix_bench" --generate "$work/page.html" "$mb")
echo "page: $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }') MB)"
report=$(/usr/bin/time -f 'peak RSS (/usr/bin/time): %M KB, wall %e s' \
  "$BUILD/ui/qt/ombrix-bench-window" "$work/page.html" "$work/out.html" 2>&1)
grep -v -e '^QStandardPaths' -e 'propagateSizeHints' <<<"$report"
peak=$(sed -n 's/^peak RSS (\/usr\/bin\/time): \([0-9]*\) KB.*/\1/p' <<<"$report")
echo "peak RSS / page size: $(awk -v p="$peak" -v s="$size" 'BEGIN { printf "%.2f", p * 1024 / s }')"
