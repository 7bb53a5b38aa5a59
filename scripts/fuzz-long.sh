#!/usr/bin/env bash
# Long fuzzing: builds every libFuzzer target (scripts/fuzz-common.sh) and runs each one, one
# after another on one core, to a number of executions, then prints a summary table: per target
# the executions done, exec/s, the final coverage (libFuzzer's cov: and ft:), the corpus size
# (libFuzzer's final corp: inputs/bytes), the time taken and the crash inputs written. A target
# that is too slow stops at the time limit, when one is given. Each run's own output goes to
# fuzz-work/logs/<name>.log. Exits non-zero when a target found a crash, leak or timeout.
# Usage: scripts/fuzz-long.sh [RUNS PER TARGET] [MAX SECONDS PER TARGET]
#        (defaults: 10000000 runs, no time limit)
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"

RUNS=${1:-10000000}
MAX_SECONDS=${2:-0}

fuzz_require_clang
FUZZ_JOBS=${FUZZ_JOBS:-1} fuzz_build
mkdir -p "$FUZZ_WORK/logs"

# The value after `key` on libFuzzer's last line holding it ("cov: 123" → 123, "corp: 637/71Kb"
# → 637/71Kb), else "-".
last_value() {
  local key=$1 log=$2 value
  value=$(grep -aoE "$key:? +[0-9./]+[KMG]?b?" "$log" | tail -1 | sed -E 's/.*:? +//' || true)
  echo "${value:--}"
}

rows=()
crashed=()
for name in $(fuzz_targets); do
  log=$FUZZ_WORK/logs/$name.log
  stamp=$(mktemp)
  start=$(date +%s)
  limit=()
  ((MAX_SECONDS > 0)) && limit=(-max_total_time="$MAX_SECONDS")
  echo "== $name: $RUNS runs${limit:+, at most ${MAX_SECONDS}s} (log: $log)"
  status=0
  fuzz_run "$name" -runs="$RUNS" "${limit[@]}" >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  crashes=$(find "$FUZZ_WORK/artifacts/$name" -type f -newer "$stamp" | wc -l)
  rm -f "$stamp"
  ((status != 0 || crashes > 0)) && crashed+=("$name")
  rows+=("$(printf '%-18s %12s %8s %7s %7s %12s %7s %8s' "$name" \
    "$(last_value 'stat::number_of_executed_units' "$log")" \
    "$(last_value 'stat::average_exec_per_sec' "$log")" \
    "$(last_value 'cov' "$log")" "$(last_value 'ft' "$log")" \
    "$(last_value 'corp' "$log")" "${seconds}s" "$crashes")")
  echo "${rows[-1]}"
done

echo
printf '%-18s %12s %8s %7s %7s %12s %7s %8s\n' target executions exec/s cov ft corpus time crashes
printf '%s\n' "${rows[@]}"
if ((${#crashed[@]})); then
  echo "crash, leak or timeout in: ${crashed[*]} (inputs in $FUZZ_WORK/artifacts/, logs in $FUZZ_WORK/logs/)" >&2
  exit 1
fi
