#!/usr/bin/env bash
# Sets everything up, builds the application (quill-marke with the UI bundle it embeds; not the
# tests or benchmarks), and starts Quillmarke: the desktop window when a display is available,
# else the web edition (it prints the address to open). Extra arguments are passed on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" quill-marke
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/build/host/quill-marke" "$@"
else
  echo "[run] no display found: starting the web edition"
  exec "$root/build/host/quill-marke" serve "$@"
fi
