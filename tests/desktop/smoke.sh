#!/usr/bin/env bash
# Desktop smoke test: starts quill-marke under Xvfb with its data in a temporary folder, waits
# for the page to load from the embedded bundle and for a bridge round trip (the page logs
# "[App] version 0.2.0" after asking the core), checks the "Quillmark" window is 800x600, takes
# a screenshot that must not be blank, signs up by keyboard (xdotool) and checks the workspace
# shell's header is drawn, then stops the app by its PID; the page policy must have refused
# nothing of the application. Every wait is bounded.
# Usage: smoke.sh path/to/quill-marke   (QUILL_SMOKE_SHOT=file.png keeps the screenshot)
set -euo pipefail

WAIT_SECONDS=60

if [[ "${1:-}" != "--inside-xvfb" ]]; then
  BIN=$(realpath "${1:?usage: smoke.sh path/to/quill-marke}")
  for tool in xvfb-run xwininfo import convert xdotool; do
    command -v "$tool" >/dev/null || { echo "smoke: $tool is missing"; exit 1; }
  done
  TMP=$(mktemp -d /tmp/quill-smoke.XXXXXX)
  # WebKit's helper processes may still be writing their caches for a moment after the app.
  trap 'for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$TMP" 2>/dev/null && break; sleep 0.5; done' EXIT
  mkdir -m 0700 "$TMP/runtime"
  export XDG_DATA_HOME=$TMP/data XDG_STATE_HOME=$TMP/state XDG_CACHE_HOME=$TMP/cache
  export XDG_CONFIG_HOME=$TMP/config XDG_RUNTIME_DIR=$TMP/runtime HOME=$TMP
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  unset QUILL_BACKEND_URL QUILL_ANON_KEY QUILL_DATA_DIR
  timeout 150 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-xvfb "$BIN" "$TMP"
  exit $?
fi

BIN=$2
TMP=$3
LOG=$TMP/app.log
APP_PID=

stop_app() {
  [[ -z "$APP_PID" ]] && return
  kill -TERM "$APP_PID" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
}
trap stop_app EXIT

fail() {
  echo "smoke: FAIL: $*"
  echo "---- app output ----"
  cat "$LOG" || true
  exit 1
}

# Waits until the app's output matches a fixed string.
wait_for_line() {
  for _ in $(seq $((WAIT_SECONDS * 5))); do
    grep -qF -- "$1" "$LOG" && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the app exited while waiting for: $1"
    sleep 0.2
  done
  fail "no line \"$1\" within ${WAIT_SECONDS}s"
}

"$BIN" >"$LOG" 2>&1 &
APP_PID=$!

wait_for_line "[Host] page loaded: app://quillmark/"
wait_for_line "[App] version 0.2.0"

window=""
for _ in $(seq $((WAIT_SECONDS * 5))); do
  window=$(xwininfo -root -tree | grep '"Quillmark"' || true)
  [[ "$window" == *800x600* ]] && break
  sleep 0.2
done
[[ "$window" == *800x600* ]] || fail "no 800x600 window titled Quillmark: '$window'"

# The window's own pixels must not be one flat colour (an empty or white page). The first
# frames may still be blank, so look again for a while.
window_id=$(awk '{ print $1 }' <<<"$window")
deviation=0
for _ in $(seq $((WAIT_SECONDS))); do
  import -window "$window_id" "$TMP/shot.png"
  deviation=$(convert "$TMP/shot.png" -format '%[fx:standard_deviation]' info:)
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }' && break
  sleep 1
done
[[ -n "${QUILL_SMOKE_SHOT:-}" ]] && cp "$TMP/shot.png" "$QUILL_SMOKE_SHOT"
awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }' || fail "the window stays blank (deviation $deviation)"

# Signed in, the workspace shell shows: sign up by keyboard as a user would (Tab to "Commencer",
# then the e-mail and password fields; the embedded backend confirms sign-ups at once), wait for
# the workspace frame's first store load, and check the header strip is drawn (not flat).
xdotool windowfocus --sync "$window_id" || fail "cannot focus the window"
xdotool key Tab Tab Return
sleep 1.5
xdotool key Tab
xdotool type --delay 10 "smoke@exemple.fr"
xdotool key Tab
xdotool type --delay 10 "motdepasse-solide"
xdotool key Return
wait_for_line "[Layout] workspace shown"
header=0
for _ in $(seq 20); do
  import -window "$window_id" "$TMP/shell.png"
  header=$(convert "$TMP/shell.png" -crop 800x56+0+0 -format '%[fx:standard_deviation]' info:)
  awk -v d="$header" 'BEGIN { exit !(d > 0.02) }' && break
  sleep 0.5
done
[[ -n "${QUILL_SMOKE_SHOT:-}" ]] && cp "$TMP/shell.png" "${QUILL_SMOKE_SHOT%.png}-shell.png"
awk -v d="$header" 'BEGIN { exit !(d > 0.02) }' || fail "no header drawn in the workspace (deviation $header)"

stop_app
grep -qF "[Host] window closed" "$LOG" || fail "the app did not stop cleanly on SIGTERM"
# The page policy admits everything the application itself loads and runs.
if grep -E "CONSOLE SECURITY ERROR.*(Content Security Policy|nosniff|MIME type)" "$LOG"; then
  fail "the page policy refused part of the application"
fi
echo "smoke: OK (window 800x600, bridge round trip, screenshot deviation $deviation, workspace header deviation $header)"
