#!/usr/bin/env bash
# Benchmark of quill-marke-server on loopback (Release build in build-bench/): wrk against a
# single-row GET by key and a single-row POST, the same against a bare Beast server answering
# "ok" (the baseline), and sequential password sign-ins against the Argon2id time alone.
# Starts and stops its own servers in a temporary folder; prints a Markdown summary.
# Usage: scripts/bench-server.sh   (BENCH_DURATION=10 BENCH_CONNECTIONS=16 BENCH_THREADS=2
#        BENCH_SIGNINS=20 BENCH_BUILD_DIR=build-bench override the defaults)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench}
DURATION=${BENCH_DURATION:-10}
CONNECTIONS=${BENCH_CONNECTIONS:-16}
THREADS=${BENCH_THREADS:-2}
SIGNINS=${BENCH_SIGNINS:-20}
PASSWORD="Bench-motdepasse-2026"
SIGNINS_PER_ACCOUNT=5  # the server allows 10 password sign-ins per e-mail per 15 minutes

for tool in wrk curl jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is not installed (Debian package: $tool); the benchmark needs it" >&2
    exit 2
  fi
done

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUILL_BUILD_HOST=OFF -DQUILL_BUILD_UI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 quill-marke-server server_bench_baseline server_bench_hash >/dev/null

WORK=$(mktemp -d /tmp/quill-bench.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts a program that prints "listening on URL" first; sets STARTED_URL.
start_listening() {
  local name=$1
  shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  PIDS+=($!)
  for _ in $(seq 100); do
    STARTED_URL=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$WORK/$name.out")
    [[ -n "$STARTED_URL" ]] && return 0
    sleep 0.1
  done
  echo "$0: $name did not start:" >&2
  cat "$WORK/$name.err" >&2
  exit 1
}

start_listening server "$BUILD_DIR/server/quill-marke-server" --listen 127.0.0.1:0 \
  --data-dir "$WORK/data" --auto-confirm
SERVER=$STARTED_URL
start_listening baseline "$BUILD_DIR/bench/server_bench_baseline" 0
BASELINE=$STARTED_URL
ANON_KEY=$(cat "$WORK/data/anon-key")

# POSTs JSON with the anon key; prints the body, fails unless the status is 2xx.
post_json() {
  local url=$1 body=$2
  shift 2
  curl -sS --fail-with-body -X POST "$url" -H "apikey: $ANON_KEY" \
    -H "Content-Type: application/json" "$@" -d "$body"
}

sign_up() {
  post_json "$SERVER/auth/v1/signup" "{\"email\":\"$1\",\"password\":\"$PASSWORD\"}" >/dev/null
}

sign_in() {
  post_json "$SERVER/auth/v1/token?grant_type=password" \
    "{\"email\":\"$1\",\"password\":\"$PASSWORD\"}"
}

sign_up bench-0@example.com
SESSION=$(sign_in bench-0@example.com)
export QUILL_BENCH_ANON_KEY=$ANON_KEY
export QUILL_BENCH_TOKEN=$(jq -r .access_token <<<"$SESSION")
export QUILL_BENCH_USER_ID=$(jq -r .user.id <<<"$SESSION")
NOTE_ID=$(post_json "$SERVER/rest/v1/notes" \
  "{\"user_id\":\"$QUILL_BENCH_USER_ID\",\"title\":\"Note de référence\",\"content\":\"x\"}" \
  -H "Authorization: Bearer $QUILL_BENCH_TOKEN" -H "Prefer: return=representation" |
  jq -r '.[0].id')
GET_PATH="/rest/v1/notes?id=eq.$NOTE_ID"
ROWS=$(curl -sS --fail-with-body "$SERVER$GET_PATH" -H "apikey: $ANON_KEY" \
  -H "Authorization: Bearer $QUILL_BENCH_TOKEN" | jq length)
[[ "$ROWS" == 1 ]] || { echo "$0: GET by key returned $ROWS rows, expected 1" >&2; exit 1; }

# Converts a wrk latency ("812.00us", "1.23ms", "1.01s") to milliseconds.
to_ms() {
  awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0;
                         else if (v ~ /s$/) n *= 1000; printf "%.2f", n }'
}

# Runs wrk; sets RPS and P50_MS; fails when any answer was not 2xx/3xx, warns on socket errors.
run_wrk() {
  local name=$1
  shift
  wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency "$@" >"$WORK/wrk-$name.txt"
  if grep -q 'Non-2xx' "$WORK/wrk-$name.txt"; then
    echo "$0: $name had failed requests:" >&2
    cat "$WORK/wrk-$name.txt" >&2
    exit 1
  fi
  grep 'Socket errors' "$WORK/wrk-$name.txt" | sed "s/^ */$name: /" >&2 || true
  RPS=$(awk '/^Requests\/sec:/ { printf "%.0f", $2 }' "$WORK/wrk-$name.txt")
  P50_MS=$(to_ms "$(awk '$1 == "50%" { print $2 }' "$WORK/wrk-$name.txt")")
}

run_wrk baseline "$BASELINE/"
BASE_RPS=$RPS BASE_P50=$P50_MS
run_wrk get -H "apikey: $ANON_KEY" -H "Authorization: Bearer $QUILL_BENCH_TOKEN" "$SERVER$GET_PATH"
GET_RPS=$RPS GET_P50=$P50_MS
run_wrk post -s "$ROOT/bench/server_bench/post_note.lua" "$SERVER"
POST_RPS=$RPS POST_P50=$P50_MS
GET_RATIO=$(awk -v a="$GET_RPS" -v b="$BASE_RPS" 'BEGIN { printf "%.2f", a / b }')

# Sign-ins: several accounts, each kept under the per-account limit. The machine is shared, so
# each sign-in is paired with an Argon2id timing taken right before it, and the pairs compared.
ACCOUNTS=$(((SIGNINS + SIGNINS_PER_ACCOUNT - 1) / SIGNINS_PER_ACCOUNT))
for i in $(seq "$ACCOUNTS"); do sign_up "bench-$i@example.com"; done
: >"$WORK/signins.txt"  # per line: hash_ms verify_ms signin_ms
for n in $(seq 0 $((SIGNINS - 1))); do
  email="bench-$((n / SIGNINS_PER_ACCOUNT + 1))@example.com"
  hash_times=$("$BUILD_DIR/bench/server_bench_hash" 1 | awk '{ printf "%s ", $2 }')
  signin_ms=$(curl -sS --fail-with-body -o /dev/null -w '%{time_total}' -X POST \
    "$SERVER/auth/v1/token?grant_type=password" -H "apikey: $ANON_KEY" \
    -H "Content-Type: application/json" -d "{\"email\":\"$email\",\"password\":\"$PASSWORD\"}" |
    awk '{ printf "%.2f", $1 * 1000 }')
  echo "$hash_times$signin_ms" >>"$WORK/signins.txt"
done
# Median of a column of numbers read from stdin.
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }'; }
column_median() { awk -v c="$1" '{ print $c }' "$WORK/signins.txt" | median; }
HASH_MEDIAN=$(column_median 1)
VERIFY_MEDIAN=$(column_median 2)
SIGNIN_MEDIAN=$(column_median 3)
OVERHEAD=$(awk '{ print $3 - $2 }' "$WORK/signins.txt" | median)
# The session work of a sign-in without the hash: refresh-token grants (each rotates the token).
REFRESH=$(jq -r .refresh_token <<<"$SESSION")
: >"$WORK/refresh-ms.txt"
for _ in $(seq "$SIGNINS"); do
  answer=$(curl -sS --fail-with-body -w '\n%{time_total}' -X POST \
    "$SERVER/auth/v1/token?grant_type=refresh_token" -H "apikey: $ANON_KEY" \
    -H "Content-Type: application/json" -d "{\"refresh_token\":\"$REFRESH\"}")
  REFRESH=$(head -1 <<<"$answer" | jq -r .refresh_token)
  tail -1 <<<"$answer" | awk '{ printf "%.2f\n", $1 * 1000 }' >>"$WORK/refresh-ms.txt"
done
REFRESH_MEDIAN=$(median <"$WORK/refresh-ms.txt")
# The server's own time for each sign-in, from its request log (no network, no client).
SERVER_SIGNIN_MEDIAN=$(jq -rR 'fromjson? | select(.path == "/auth/v1/token") | .ms' "$WORK/server.err" |
  head -n "$((SIGNINS + 1))" | tail -n "$SIGNINS" | median)

cat <<REPORT
## quill-marke-server on loopback, $(date -u '+%Y-%m-%d %H:%M UTC')
wrk ${DURATION}s, $THREADS threads, $CONNECTIONS connections; $(nproc) cores (shared)

| run | requests/s | p50 latency |
|---|---:|---:|
| baseline: Beast "ok" | $BASE_RPS | $BASE_P50 ms |
| GET /rest/v1/notes?id=eq.<id> | $GET_RPS | $GET_P50 ms |
| POST /rest/v1/notes (one row) | $POST_RPS | $POST_P50 ms |

GET / baseline: ${GET_RATIO}x (goal >= 0.5x)

| sign-in ($SIGNINS sequential, each after its own hash timing) | median |
|---|---:|
| hashPassword (Argon2id alone, in process) | $HASH_MEDIAN ms |
| verifyPassword (Argon2id alone, in process) | $VERIFY_MEDIAN ms |
| POST /auth/v1/token?grant_type=password (curl round trip) | $SIGNIN_MEDIAN ms |
| the same, inside the server (its request log) | $SERVER_SIGNIN_MEDIAN ms |
| POST /auth/v1/token?grant_type=refresh_token (no hash) | $REFRESH_MEDIAN ms |

sign-in minus verify, median of the pairs: $OVERHEAD ms (goal <= 2 ms)
REPORT
