#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL 15 cluster on 127.0.0.1: starts the cluster in
# a temporary folder on a free port, exports QUILL_TEST_PG (its conninfo), runs the arguments,
# then stops the cluster and removes the folder, also when the command fails or is interrupted.
# Usage: scripts/test-postgres.sh ctest --test-dir build/server --output-on-failure
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
for tool in initdb pg_ctl; do
  [[ -x "$PG_BIN/$tool" ]] || { echo "$0: $PG_BIN/$tool not found (set PG_BIN)" >&2; exit 2; }
done

# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

PG_DIR=$(mktemp -d /tmp/quill-pg.XXXXXX)
chmod 755 "$PG_DIR"
[[ $(id -u) -eq 0 ]] && chown postgres:postgres "$PG_DIR"
PG_STARTED=0

cleanup() {
  if [[ $PG_STARTED -eq 1 ]]; then
    as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$PG_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

as_owner "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
  >"$PG_DIR/initdb.log" || { cat "$PG_DIR/initdb.log" >&2; exit 1; }

# Another process may take the chosen port between the probe and the start: retry a few times.
for attempt in 1 2 3 4 5; do
  PG_PORT=$(free_port)
  if as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -k $PG_DIR -c max_connections=200" \
      start >/dev/null; then
    PG_STARTED=1
    break
  fi
done
if [[ $PG_STARTED -ne 1 ]]; then
  echo "$0: PostgreSQL did not start; its log:" >&2
  cat "$PG_DIR/server.log" >&2 || true
  exit 1
fi

export QUILL_TEST_PG="host=127.0.0.1 port=$PG_PORT user=postgres dbname=postgres"
echo "PostgreSQL on 127.0.0.1:$PG_PORT (QUILL_TEST_PG exported)" >&2
set +e
"$@"
status=$?
set -e
exit $status
