#!/usr/bin/env bash
# Sets everything up, builds, and runs every test suite: the C++ layout check, the C++ suites and the desktop smoke
# test (CTest), the server suite again on PostgreSQL, a short fuzzing run of every parser of outside input (libFuzzer, 13 s per target), the desktop edition's
# Debian package (built, installed, validated, removed), the server driven by supabase-js, the UI unit tests (Vitest), the UI lint (ESLint) and the browser journeys (Playwright + chromium).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
cd "$root"

echo "== C++ layout (clang-format)"
scripts/check-format.sh

export DBUS_SESSION_BUS_ADDRESS=disabled:
echo "== C++ suites and desktop smoke test (ctest)"
ctest --preset default -j 2

echo "== Server suite on PostgreSQL (throwaway cluster on loopback)"
scripts/test-postgres.sh ctest --test-dir build/server --output-on-failure

echo "== Parsers of outside input under libFuzzer (13 s per target, about 2 minutes)"
scripts/fuzz-smoke.sh 13

echo "== Desktop package (.deb: build, install, validate)"
scripts/test-deb.sh build

echo "== Server driven by the public JavaScript client (supabase-js)"
scripts/test-supabase-js.sh build

if [[ -f ui/package.json ]]; then
  echo "== UI unit tests (vitest)"
  (cd ui && npm test --silent)
  echo "== UI lint (eslint)"
  (cd ui && npm run lint --silent)
fi

if [[ -f tests/e2e/package.json ]]; then
  echo "== Browser journeys (playwright)"
  (cd tests/e2e && QUILL_BIN_DIR="$root/build" npm test --silent)
fi
echo "== all suites passed"
