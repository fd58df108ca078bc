#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60). Fails on any crash, leak, undefined behaviour or timeout; prints each
# target's executions per second and coverage.
#   scripts/fuzz.sh [SECONDS]
source "$(dirname "$0")/setup-env.sh"
seconds=${1:-60}
dir="$BUILD/fuzz"
corpus_src="$ROOT/tests/fuzz/corpus"

cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DOMBRIX_FUZZ=ON -DOMBRIX_GUI=OFF -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in lines strip harvest setup; do
  # The seeds stay in the tree; what the run finds goes to the build folder.
  work="$dir/corpus/$target"
  mkdir -p "$work" "$dir/artifacts/$target"
  seeds=("$corpus_src/$target")
  [[ $target == lines ]] || seeds+=("$ROOT/examples")
  log="$dir/fuzz-$target.log"
  echo "== fuzz_$target for ${seconds}s"
  if "$dir/tests/fuzz/fuzz_$target" "$work" "${seeds[@]}" \
      -dict="$ROOT/tests/fuzz/html.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target/" >"$log" 2>&1; then
    execs=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -oE '(#[0-9]+\s+DONE|#[0-9]+\s+(pulse|NEW|REDUCE)).*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
    echo "   ok: ${execs:-?} execs/s, $cov"
  else
    echo "   FAILED: see $log; the input is in $dir/artifacts/$target/"
    tail -30 "$log"
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
