#!/usr/bin/env bash
# Builds ombrix-strip and strips the shipped legacy page with its tag setup,
# showing the page before and after.
source "$(dirname "$0")/setup-env.sh"
configure "$BUILD"
cmake --build "$BUILD" --target ombrix-strip -j "$JOBS" >/dev/null

echo "=== examples/legacy.html (before) ==="
tr -d '\r' <"$ROOT/examples/legacy.html"
echo
echo "=== after: ombrix-strip --setup examples/legacy.tag ==="
"$BUILD/ombrix-strip" --setup "$ROOT/examples/legacy.tag" <"$ROOT/examples/legacy.html" | tr -d '\r'
