#!/usr/bin/env bash
# Configures and builds everything (C++ targets and the UI bundle) in build/ with the default preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ -f build/CMakeCache.txt ]] || cmake --preset default
cmake --build --preset default -j "$(nproc)"
