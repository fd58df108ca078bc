#!/bin/sh
# Saves a picture of each page of the desktop window, of the help window, of
# the Setup page after the tags of examples/legacy.html were read, of the
# Drop list, of View > Encoding and of the batch page after a batch with
# failures, into docs/images (or the folder given). The window is drawn on
# Qt's offscreen platform, so no display is needed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/images"}
build=${BUILD_DIR:-"$root/build"}

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DOMBRIX_DEV_TOOLS=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DOMBRIX_DEV_TOOLS=ON >/dev/null
fi
cmake --build "$build" --target ombrix-screenshots
QT_QPA_PLATFORM=offscreen "$build/ui/qt/ombrix-screenshots" "$out" "$root/examples/legacy.html" 2>/dev/null
echo "Pictures saved in $out"
