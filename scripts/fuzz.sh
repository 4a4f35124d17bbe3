#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS (default
# 60) from its checked-in corpus under fuzz/corpus/. New inputs go to a work copy in
# build-fuzz/corpus/, never into the repository; a crashing input is kept in
# build-fuzz/artifacts/<target>/. Names after SECONDS pick targets (default: all of them).
# Prints executions per second and total executions per target; fails when any target fails.
# With ZELK_BUILD_ONLY=1 it only builds the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
clang=${ZELK_FUZZ_CXX:-clang++-19}
. scripts/compiler_cache.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
  -DZELK_BUILD_FUZZ=ON -DZELK_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
[ "${ZELK_BUILD_ONLY:-}" != 1 ] || exit 0

status=0
summary=()
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target artifacts=build-fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  log=build-fuzz/$target.log
  echo "== fuzz_$target for ${seconds}s"
  # Long values and deep structures need room; a single input taking 30 s counts as a hang.
  if build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=30 -max_len=8192 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$target" \
       >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
    tail -n 40 "$log"
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  summary+=("$(printf '%-20s %-6s %10s execs/s %12s executions' "$target" "$result" "${rate:-?}" "${execs:-?}")")
done
printf '%s\n' "${summary[@]}"
exit "$status"
