#!/usr/bin/env bash
# Builds and runs the desktop window's bridge timing (bench/desktop_bridge/) under Xvfb, with
# its data in a temporary folder. QUILL_BIN_DIR names the CMake build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILL_BIN_DIR:-$root/build}
cmake --build "$bin" --target desktop_bridge_timing >/dev/null
export DBUS_SESSION_BUS_ADDRESS=disabled:
for run in 1 2 3; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$bin/bench/desktop_bridge_timing" 2>/dev/null | grep 'round trip'
done
