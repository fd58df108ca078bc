#!/usr/bin/env bash
# Builds everything as the packages are built and runs every test; builds
# the two .deb packages from that build and checks them as installed, while
# it builds the core, its tests and the fuzz targets with clang's
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests there and
# each fuzz target for 20 seconds; last, converts a corpus on a one-node
# Slurm cluster. Every step always runs; the script fails at the end if any
# failed.
source "$(dirname "$0")/setup-env.sh"
export QT_QPA_PLATFORM=offscreen

failed=()

build_and_test() {  # build_and_test NAME DIR [ctest options...]: builds DIR and runs its tests
  local name=$1 dir=$2
  shift 2
  if ! cmake --build "$dir" -j "$JOBS"; then
    failed+=("$name (build)")
    return 1
  fi
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" "$@") || failed+=("$name (tests)")
}

echo "== main build"
if configure_main "$BUILD" -DOMBRIX_GUI=ON -DOMBRIX_TESTS=ON -DOMBRIX_BENCH=ON -DOMBRIX_DEBUG_INFO=OFF \
  -DOMBRIX_UNITY_TESTS=ON -DOMBRIX_TEST_SHARDS=4; then
  if build_and_test "main build" "$BUILD"; then
    # The package checks run while the sanitized tree builds, and mostly
    # take one core; their report follows that tree's.
    packages_log=$(mktemp)
    "$ROOT/scripts/check-packages.sh" >"$packages_log" 2>&1 &
    packages=$!
  fi
else
  failed+=("main build (configure)")
fi

echo "== sanitized build"
if configure_sanitized -DOMBRIX_TEST_SHARDS=4; then
  # A failed build is counted in `failed`; the fuzz targets still run. The
  # signal and fault tests run in the main build: under the sanitizers'
  # runtime the signal raised at the last write of a run is not always seen.
  build_and_test "sanitized build" "$SANITIZED_BUILD" -LE fault || true
  echo "== fuzz targets"
  "$ROOT/scripts/fuzz.sh" 20 || failed+=("fuzz targets")
else
  failed+=("sanitized build (configure)")
fi

if [[ -n ${packages:-} ]]; then
  packages_ok=true
  wait "$packages" || packages_ok=false
  echo "== packages"
  cat "$packages_log"
  rm -f "$packages_log"
  $packages_ok || failed+=("packages")
fi

echo "== cluster recipe"
"$ROOT/scripts/cluster-slurm.sh" || failed+=("cluster recipe")

if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "All tests passed."
