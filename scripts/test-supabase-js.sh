#!/usr/bin/env bash
# Runs the supabase-js client tests (tests/supabase-js) against the quill-marke-server of a CMake
# build folder: the tests start the server themselves on a loopback port and stop it at the end.
# Usage: scripts/test-supabase-js.sh [BUILD_DIR]   (default: build/; `npm ci` must have run there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$root" && realpath -m "${1:-build}")
server="$build_dir/server/quill-marke-server"

if [[ ! -x "$server" ]]; then
  echo "$0: no server binary at $server; build it first: ninja -C $build_dir quill-marke-server" >&2
  exit 1
fi
if [[ ! -d "$root/tests/supabase-js/node_modules/@supabase/supabase-js" ]]; then
  echo "$0: @supabase/supabase-js is not installed; run: (cd tests/supabase-js && npm ci)" >&2
  exit 1
fi

cd "$root/tests/supabase-js"
QUILL_BIN_DIR="$build_dir" npm test --silent
