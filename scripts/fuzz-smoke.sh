#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan + UBSan) in build-fuzz/ and runs each one for
# a bounded time from its starting inputs in fuzz/inputs/ (see fuzz/README.md), one after
# another. Exits non-zero when clang is missing, the build fails, or a target finds a crash,
# leak, timeout or broken invariant (every target still runs; the failing ones are listed).
# Usage: scripts/fuzz-smoke.sh [SECONDS PER TARGET]   (default 60; settings: scripts/fuzz-common.sh)
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh"

SECONDS_PER_TARGET=${1:-${FUZZ_SECONDS:-60}}

fuzz_require_clang
fuzz_build

failed=()
for name in $(fuzz_targets); do
  echo "== fuzzing $name for ${SECONDS_PER_TARGET}s (crash inputs go to $FUZZ_WORK/artifacts/$name/)"
  if ! fuzz_run "$name" -max_total_time="$SECONDS_PER_TARGET"; then
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing failed for: ${failed[*]} (inputs in $FUZZ_WORK/artifacts/)" >&2
  exit 1
fi
echo "fuzzing found nothing in $(fuzz_targets | wc -l) targets"
