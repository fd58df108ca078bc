#!/usr/bin/env bash
# Builds everything and runs every test; then builds the core and its tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
source "$(dirname "$0")/setup-env.sh"
export QT_QPA_PLATFORM=offscreen

configure "$BUILD" -DOMBRIX_GUI=ON -DOMBRIX_TESTS=ON -DOMBRIX_BENCH=ON
cmake --build "$BUILD" -j "$JOBS"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS")

configure "$BUILD/sanitize" -DOMBRIX_SANITIZE=ON -DOMBRIX_GUI=OFF -DOMBRIX_BENCH=OFF
cmake --build "$BUILD/sanitize" -j "$JOBS"
(cd "$BUILD/sanitize" && ctest --output-on-failure -j "$JOBS")
