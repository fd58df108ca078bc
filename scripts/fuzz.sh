#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in the sanitized tree the tests
# also run in) and runs each for SECONDS (default 60), two at a time. Fails
# on any crash, leak, undefined behaviour or timeout; prints each target's
# executions per second and coverage.
#   scripts/fuzz.sh [SECONDS]
source "$(dirname "$0")/setup-env.sh"
seconds=${1:-60}
dir="$SANITIZED_BUILD"
corpus_src="$ROOT/tests/fuzz/corpus"
targets=(lines strip harvest setup)

configure_sanitized
cmake --build "$dir" -j "$JOBS" --target "${targets[@]/#/fuzz_}"

fuzz() {  # fuzz TARGET: runs it, its output in its log
  local target=$1
  # The seeds stay in the tree; what the run finds goes to the build folder.
  local work="$dir/corpus/$target"
  mkdir -p "$work" "$dir/artifacts/$target"
  local seeds=("$corpus_src/$target")
  [[ $target == lines ]] || seeds+=("$ROOT/examples")
  "$dir/tests/fuzz/fuzz_$target" "$work" "${seeds[@]}" \
    -dict="$ROOT/tests/fuzz/html.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target/" >"$dir/fuzz-$target.log" 2>&1
}

failed=()
# Two at a time, one per core of a small machine; each report in turn.
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pair=("${targets[@]:i:2}")
  pids=()
  for target in "${pair[@]}"; do
    echo "== fuzz_$target for ${seconds}s"
    fuzz "$target" &
    pids+=($!)
  done
  for j in "${!pair[@]}"; do
    target=${pair[j]}
    log="$dir/fuzz-$target.log"
    if wait "${pids[j]}"; then
      execs=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
      cov=$(grep -oE '(#[0-9]+\s+DONE|#[0-9]+\s+(pulse|NEW|REDUCE)).*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
      echo "   fuzz_$target ok: ${execs:-?} execs/s, $cov"
    else
      echo "   fuzz_$target FAILED: see $log; the input is in $dir/artifacts/$target/"
      tail -30 "$log"
      failed+=("$target")
    fi
  done
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
