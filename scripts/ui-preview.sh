#!/usr/bin/env bash
# Serves the current ui/ sources in the web edition without relinking the program: builds the
# bundle with vite, packs it, and starts `quill-marke serve --ui-pack` with the given options
# (e.g. `--port 0 --data-dir /tmp/preview`). QUILL_BIN_DIR names the CMake build folder that
# holds host/quill-marke and host/packer (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILL_BIN_DIR:-$root/build}
(cd "$root/ui" && npm run build --silent >/dev/null)
pack=$(mktemp /tmp/quill-ui-pack.XXXXXX)
"$bin/host/packer" "$pack" 1 "$root/ui/dist" "$root/resources/public" >/dev/null
exec "$bin/host/quill-marke" serve --ui-pack "$pack" "$@"
