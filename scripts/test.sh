#!/usr/bin/env bash
# Builds everything and runs every test; then builds the core and its tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# then runs each fuzz target for 20 seconds, builds the two .deb packages
# and checks them as installed, and converts a corpus on a one-node Slurm
# cluster. Every step always runs; the script fails at the end if any failed.
source "$(dirname "$0")/setup-env.sh"
export QT_QPA_PLATFORM=offscreen

failed=()

run_half() {  # run_half NAME DIR [cmake options...]
  local name=$1 dir=$2
  shift 2
  echo "== $name"
  if ! configure "$dir" "$@"; then
    failed+=("$name (configure)")
    return
  fi
  if ! cmake --build "$dir" -j "$JOBS"; then
    failed+=("$name (build)")
    return
  fi
  (cd "$dir" && ctest --output-on-failure -j "$JOBS") || failed+=("$name (tests)")
}

run_half "main build" "$BUILD" -DOMBRIX_GUI=ON -DOMBRIX_TESTS=ON -DOMBRIX_BENCH=ON
run_half "sanitizer build" "$BUILD/sanitize" -DOMBRIX_SANITIZE=ON -DOMBRIX_GUI=OFF -DOMBRIX_BENCH=OFF

echo "== fuzz targets"
"$ROOT/scripts/fuzz.sh" 20 || failed+=("fuzz targets")
echo "== packages"
"$ROOT/scripts/check-packages.sh" || failed+=("packages")
echo "== cluster recipe"
"$ROOT/scripts/cluster-slurm.sh" || failed+=("cluster recipe")

if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "All tests passed."
