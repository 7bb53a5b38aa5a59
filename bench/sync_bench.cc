// Benchmarks of the sync engine and the note store against the real backend on loopback: the
// replay of 10,000 queued note changes, and one note edit in a store holding 10,000 notes (its
// time, durable, and the bytes of the "notes.changed" patch it publishes over the bridge).
// Run: build/bench/sync_bench (files go to the system temp folder; the server runs in-process).
#include <benchmark/benchmark.h>

#include <chrono>

#include "audit/audit_log.h"
#include "bench_core.h"
#include "notes/note_rules.h"
#include "quill/local_db.h"

namespace {

using quill::json;
using quill::QueuedChange;
using quill::bench::BenchCore;

constexpr int kChanges = 10000;
constexpr int kNotes = 10000;

json noteInput(int i) {
  return {{"title", "Note " + std::to_string(i)}, {"content", std::string(300, 'a' + i % 26)}};
}

// Writes `count` new notes with their "create" and audit entries, as addNote does while the
// backend is unreachable, but in one transaction so the setup stays short.
void queueNewNotes(BenchCore& bench, int count) {
  std::vector<json> notes;
  std::vector<QueuedChange> changes;
  for (int i = 0; i < count; ++i) {
    json note = quill::newNoteRecord(noteInput(i), bench.userId, bench.clock);
    std::string id = note["id"];
    changes.push_back({"note", id, "create", note, bench.userId});
    quill::AuditChange audit{"create", "note", id, nullptr, {{"title", note["title"]}}, nullptr};
    changes.push_back(quill::auditEntry(audit, bench.userId, "bench", bench.clock));
    notes.push_back(std::move(note));
  }
  auto written =
      bench.core.queue.writeLocalAndQueueAll([&] { return bench.core.db->bulkPut("notes", notes); },
                                             changes);
  if (!written) throw std::runtime_error(written.error().message);
}

// The replay of 10,000 queued note changes (each with its audit entry) by the engine, the way
// the app sends them after being offline: consecutive upserts of one table go as one request.
void BM_ReplayQueuedNoteChanges(benchmark::State& state) {
  BenchCore bench("replay@example.com");
  for (auto _ : state) {
    state.PauseTiming();
    queueNewNotes(bench, kChanges);
    state.ResumeTiming();
    bench.run(bench.core.sync.replayPending());
    state.PauseTiming();
    if (*bench.core.queue.count() != 0) state.SkipWithError("entries left in the queue");
    state.ResumeTiming();
  }
  state.counters["notes_per_s"] = benchmark::Counter(double(kChanges) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayQueuedNoteChanges)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One edit among 10,000 notes through NoteStore::updateNote (backend unreachable, so only the
// local path is timed: the note, its queue entry and its audit entry in one durable
// transaction, then the published patch). Counters: the bytes and the records of the
// "notes.changed" payloads per edit.
void BM_OneEditAmongTenThousandNotes(benchmark::State& state) {
  BenchCore bench("edit@example.com");
  bench.setOffline(true);
  std::vector<std::string> ids = bench.fillSyncedNotes(kNotes);
  size_t bytes = 0;
  size_t records = 0;
  size_t patches = 0;
  bench.core.events.setListener([&](const std::string& event, const json& payload) {
    if (event != "notes.changed") return;
    bytes += payload.dump().size();
    records += payload.value("upsert", json::array()).size();
    ++patches;
  });
  int i = 0;
  for (auto _ : state) {
    std::string id = ids[i % kNotes];
    json changes = {{"title", "Edited " + std::to_string(i++)}};
    auto updated = bench.run(bench.core.notes.updateNote(id, changes, false));
    if (!updated) state.SkipWithError(updated.error().message.c_str());
  }
  double edits = double(state.iterations());
  state.counters["event_bytes_per_edit"] = double(bytes) / edits;
  state.counters["records_per_edit"] = double(records) / edits;
  state.counters["patches_per_edit"] = double(patches) / edits;
}
BENCHMARK(BM_OneEditAmongTenThousandNotes)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
