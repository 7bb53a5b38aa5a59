#!/usr/bin/env bash
# Builds the libFuzzer target of the REST query-string parser with clang (ASan + UBSan) in
# build-fuzz/ and runs it for a bounded time from the starting inputs in server/fuzz/inputs/.
# Exits non-zero when clang is missing, the build fails, or the fuzzer finds a crash or leak.
# Usage: scripts/fuzz-smoke.sh [SECONDS]   (default 60; FUZZ_BUILD_DIR overrides the folder)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${1:-${FUZZ_SECONDS:-60}}
BUILD_DIR=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
STARTING_INPUTS=$ROOT/server/fuzz/inputs

for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is not installed (Debian packages: clang libclang-rt-14-dev)" >&2
    exit 2
  fi
done
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  echo "$0: clang cannot link libFuzzer (Debian package: libclang-rt-14-dev)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUILL_BUILD_FUZZ=ON -DQUILL_BUILD_HOST=OFF -DQUILL_BUILD_UI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 query_parser_fuzz

# New inputs go to a working folder under the build folder; the inputs in the tree stay as they are.
WORK=$BUILD_DIR/fuzz-work
mkdir -p "$WORK/found" "$WORK/artifacts"
echo "fuzzing the query parser for ${SECONDS_TO_RUN}s (crash inputs go to $WORK/artifacts/)"
"$BUILD_DIR/server/fuzz/query_parser_fuzz" "$WORK/found" "$STARTING_INPUTS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=4096 -dict="$ROOT/server/fuzz/query_parser.dict" -print_final_stats=1 \
  -artifact_prefix="$WORK/artifacts/"
