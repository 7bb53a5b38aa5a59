# Sourced by scripts/fuzz-smoke.sh and scripts/fuzz-long.sh: the clang checks, the build of the
# libFuzzer targets in build-fuzz/ (ASan + UBSan), the list of targets and the run of one.
# A target is fuzz/<name>_fuzz.cc; its starting inputs are fuzz/inputs/<name>/ and its dictionary,
# when it has one, fuzz/<name>.dict. New inputs go to $FUZZ_WORK/found/<name>/, crash inputs to
# $FUZZ_WORK/artifacts/<name>/; the inputs in the tree stay as they are.
# Settings: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs, default 2), FUZZ_TARGETS
# (names separated by spaces, default every target).

FUZZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_BUILD=${FUZZ_BUILD_DIR:-$FUZZ_ROOT/build-fuzz}
FUZZ_WORK=$FUZZ_BUILD/fuzz-work

fuzz_require_clang() {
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
}

fuzz_build() {
  CC=clang CXX=clang++ cmake -S "$FUZZ_ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUILL_BUILD_FUZZ=ON -DQUILL_BUILD_HOST=OFF -DQUILL_BUILD_UI=OFF >/dev/null
  ninja -C "$FUZZ_BUILD" -j"${FUZZ_JOBS:-2}" fuzz_targets
}

# The target names, one a line.
fuzz_targets() {
  if [[ -n "${FUZZ_TARGETS:-}" ]]; then
    tr ' ' '\n' <<<"$FUZZ_TARGETS" | grep -v '^$'
  else
    for source in "$FUZZ_ROOT"/fuzz/*_fuzz.cc; do basename "$source" _fuzz.cc; done
  fi
}

# fuzz_run NAME [LIBFUZZER OPTION...]: runs one target from its inputs; its exit status is
# libFuzzer's (0, or non-zero after a crash, leak, timeout or broken invariant).
fuzz_run() {
  local name=$1
  shift
  local dictionary=()
  [[ -f "$FUZZ_ROOT/fuzz/$name.dict" ]] && dictionary=(-dict="$FUZZ_ROOT/fuzz/$name.dict")
  mkdir -p "$FUZZ_WORK/found/$name" "$FUZZ_WORK/artifacts/$name"
  "$FUZZ_BUILD/fuzz/${name}_fuzz" "$FUZZ_WORK/found/$name" "$FUZZ_ROOT/fuzz/inputs/$name" \
    "${dictionary[@]}" -timeout=10 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$FUZZ_WORK/artifacts/$name/" "$@"
}
