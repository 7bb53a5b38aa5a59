#!/usr/bin/env bash
# Benchmarks of the sync engine and the note store (Release build in build-bench-sync/): the
# replay of 10,000 queued note changes to the real server on loopback, one edit among 10,000
# notes (its time and the bytes of the patch it publishes over the bridge), and a note edit
# through the store against a raw SQLite FULL-sync insert. Runs everything BENCH_RUNS times
# (default 3) and prints the figures side by side with their goals.
# Usage: scripts/bench-sync.sh   (BENCH_RUNS=3 BENCH_BUILD_DIR=build-bench-sync override)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)

BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench-sync}
RUNS=${BENCH_RUNS:-3}
command -v jq >/dev/null || { echo "$0: jq is not installed (Debian package: jq)" >&2; exit 2; }

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BUILD_UI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 sync_bench localdb_bench >/dev/null

WORK=$(mktemp -d /tmp/quill-bench-sync.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# The figure `field` of the first benchmark whose name starts with `name` in a JSON report.
figure() {
  jq -r --arg name "$2" --arg field "$3" \
    '[.benchmarks[] | select(.name | startswith($name))][0][$field] // "-"' "$1"
}

for run in $(seq "$RUNS"); do
  echo "run $run/$RUNS ..." >&2
  "$BUILD_DIR/bench/sync_bench" --benchmark_out="$WORK/sync-$run.json" \
    --benchmark_out_format=json >/dev/null
  "$BUILD_DIR/bench/localdb_bench" --benchmark_filter='NoteEditWithQueueEntry|RawSqliteInsertFullSync' \
    --benchmark_out="$WORK/localdb-$run.json" --benchmark_out_format=json >/dev/null
done

row() {
  local label=$1 goal=$2
  shift 2
  local line="| $label | $goal |"
  for run in $(seq "$RUNS"); do line+=" $("$@" "$run") |"; done
  echo "$line"
}
replay_rate() { printf '%.0f' "$(figure "$WORK/sync-$1.json" BM_ReplayQueuedNoteChanges notes_per_s)"; }
replay_time() { printf '%.0f ms' "$(figure "$WORK/sync-$1.json" BM_ReplayQueuedNoteChanges real_time)"; }
edit_time() { printf '%.2f ms' "$(figure "$WORK/sync-$1.json" BM_OneEditAmongTenThousandNotes real_time)"; }
edit_bytes() { printf '%.0f B' "$(figure "$WORK/sync-$1.json" BM_OneEditAmongTenThousandNotes event_bytes_per_edit)"; }
edit_records() { printf '%.2f' "$(figure "$WORK/sync-$1.json" BM_OneEditAmongTenThousandNotes records_per_edit)"; }
store_edit() { printf '%.2f ms' "$(figure "$WORK/localdb-$1.json" BM_NoteEditWithQueueEntry real_time)"; }
raw_insert() { printf '%.2f ms' "$(figure "$WORK/localdb-$1.json" BM_RawSqliteInsertFullSync real_time)"; }
edit_ratio() {
  local edit raw
  edit=$(figure "$WORK/localdb-$1.json" BM_NoteEditWithQueueEntry real_time)
  raw=$(figure "$WORK/localdb-$1.json" BM_RawSqliteInsertFullSync real_time)
  awk -v e="$edit" -v r="$raw" 'BEGIN { printf "%.2fx", e / r }'
}

header="| figure | goal |"
rule="|---|---|"
for run in $(seq "$RUNS"); do header+=" run $run |"; rule+="---:|"; done
echo
echo "$header"
echo "$rule"
row "replay of 10,000 queued note changes: notes/s" ">= 2,000" replay_rate
row "  the same: wall time" "" replay_time
row "one edit among 10,000 notes: time" "" edit_time
row "  notes.changed bytes per edit" "one record" edit_bytes
row "  records per edit" "1" edit_records
row "note edit via NoteStore (note + queue + audit, durable)" "" store_edit
row "raw SQLite insert, FULL sync" "" raw_insert
row "  edit / raw insert" "<= 2x" edit_ratio
