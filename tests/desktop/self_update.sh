#!/usr/bin/env bash
# Self-update at start with the real program under Xvfb, from a copy of quill-marke in a folder
# of its own: (1) a staged release replaces the program, starts, opens its window and confirms,
# after which the previous program is gone; (2) a staged release that cannot start (a script
# ending at once) is taken out again and the working program starts in its place. Every wait is
# bounded. Usage: self_update.sh path/to/quill-marke
set -euo pipefail

WAIT_SECONDS=60

if [[ "${1:-}" != "--inside-xvfb" ]]; then
  BIN=$(realpath "${1:?usage: self_update.sh path/to/quill-marke}")
  command -v xvfb-run >/dev/null || { echo "self_update: xvfb-run is missing"; exit 1; }
  TMP=$(mktemp -d /tmp/quill-update.XXXXXX)
  trap 'for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$TMP" 2>/dev/null && break; sleep 0.5; done' EXIT
  mkdir -m 0700 "$TMP/runtime"
  export XDG_DATA_HOME=$TMP/data XDG_STATE_HOME=$TMP/state XDG_CACHE_HOME=$TMP/cache
  export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/runtime HOME=$TMP
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  unset QUILL_BACKEND_URL QUILL_ANON_KEY QUILL_DATA_DIR
  timeout 200 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-xvfb "$BIN" "$TMP"
  exit $?
fi

BIN=$2
TMP=$3
APP=$TMP/app/quill-marke
STAGE=$TMP/app/.quill-marke-update
LOG=
APP_GROUP=

stop_app() {
  [[ -z "$APP_GROUP" ]] && return
  kill -TERM -- "-$APP_GROUP" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 -- "-$APP_GROUP" 2>/dev/null || break; sleep 0.2; done
  kill -KILL -- "-$APP_GROUP" 2>/dev/null || true
  APP_GROUP=
}
trap stop_app EXIT

fail() {
  echo "self_update: FAIL: $*"
  echo "---- app output ----"
  cat "$LOG" || true
  exit 1
}

# Starts the program in a process group of its own (the watching program and the new one).
start_app() {
  LOG=$TMP/$1.log
  setsid "$APP" >"$LOG" 2>&1 &
  APP_GROUP=$!
}

wait_until() {
  local what=$1
  shift
  for _ in $(seq $((WAIT_SECONDS * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  fail "not within ${WAIT_SECONDS}s: $what"
}

confirmed() { [[ ! -e $STAGE/trial && ! -e $STAGE/previous ]]; }
window_open() { grep -qF '[Host] window "main" opened' "$LOG"; }
stage() {
  mkdir -p "$STAGE"
  cp "$1" "$STAGE/next"
  echo "$2" >"$STAGE/ready"
}

mkdir -p "$TMP/app"
cp "$BIN" "$APP"
cp "$BIN" "$TMP/release" && printf '\n# release 0.2.1\n' >>"$TMP/release"

# 1. A release that starts replaces the program once its window is up.
stage "$TMP/release" 0.2.1
start_app installed
wait_until "the new version's window" window_open
wait_until "the start confirmed" confirmed
grep -qF "[Updater] installed version 0.2.1" "$LOG" || fail "no installation line"
cmp -s "$APP" "$TMP/release" || fail "the program is not the release"
[[ ! -e $STAGE/next && ! -e $STAGE/ready ]] || fail "the staged files are still there"
stop_app

# 2. A release that cannot start is taken out again; the working program starts.
printf '#!/bin/sh\nexit 3\n' >"$TMP/broken"
stage "$TMP/broken" 0.2.2
start_app rolled-back
wait_until "the working version's window" window_open
grep -qF "the previous version is back" "$LOG" || fail "no rollback line"
cmp -s "$APP" "$TMP/release" || fail "the working program did not come back"
confirmed || fail "markers left after the rollback"
stop_app
echo "self_update: OK (a release installed at start and confirmed; a broken one rolled back)"
