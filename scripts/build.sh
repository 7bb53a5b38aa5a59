#!/usr/bin/env bash
# Configures and builds in build/ with the default preset: everything (C++ targets, tests,
# benchmarks and the UI bundle), or only the CMake targets named as arguments and what they need.
# Usage: scripts/build.sh [TARGET...]   (e.g. scripts/build.sh quill-marke)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ -f build/CMakeCache.txt ]] || cmake --preset default
targets=()
(($# == 0)) || targets=(--target "$@")
cmake --build --preset default -j "$(nproc)" "${targets[@]}"
