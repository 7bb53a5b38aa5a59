// Benchmarks of the sync engine and the note store against the real backend on loopback: the
// replay of 10,000 queued note changes, one note edit in a store holding 10,000 notes (its
// time, durable, and the bytes of the "notes.changed" patch it publishes over the bridge), the
// fetch-and-merge of 10,000 backend rows, and the list search over 100 to 10,000 notes.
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

// NoteStore::fetchNotes with 10,000 notes on the backend: "first" on a device that holds none
// (every row pulled, converted and stored), "again" on a device that holds them all (every row
// pulled and compared, nothing unsynced to keep). Counter: the bytes of the published patches.
void BM_FetchAndMergeTenThousandNotes(benchmark::State& state) {
  BenchCore bench("fetch@example.com");
  queueNewNotes(bench, kNotes);
  bench.run(bench.core.sync.replayPending());
  bool firstFetch = state.range(0) == 0;
  size_t bytes = 0;
  bench.core.events.setListener([&](const std::string& event, const json& payload) {
    if (event == "notes.changed") bytes += payload.dump().size();
  });
  for (auto _ : state) {
    if (firstFetch) {
      state.PauseTiming();
      if (!bench.core.db->clear("notes")) state.SkipWithError("cannot empty the local notes");
      bench.core.notes.reloadLocal();
      bytes = 0;
      state.ResumeTiming();
    }
    bench.run(bench.core.notes.fetchNotes());
  }
  if (bench.core.notes.state()["notes"].size() != kNotes) state.SkipWithError("notes missing");
  state.counters["patch_bytes"] = double(bytes);
  state.SetLabel(firstFetch ? "first" : "again");
}
BENCHMARK(BM_FetchAndMergeTenThousandNotes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One search of the notes list (title or text, ignoring case) among N notes of 2,000
// characters each; the time should grow no faster than N.
void BM_SearchNotes(benchmark::State& state) {
  BenchCore bench("search@example.com");
  bench.setOffline(true);
  auto count = static_cast<int>(state.range(0));
  std::vector<json> notes;
  for (int i = 0; i < count; ++i) {
    std::string text;
    while (text.size() < 2000) text += "Compte rendu de la réunion " + std::to_string(i) + ". ";
    json given = {{"title", "Réunion " + std::to_string(i)}, {"content", text}};
    notes.push_back(quill::newNoteRecord(given, bench.userId, bench.clock));
  }
  if (!bench.core.db->bulkPut("notes", notes)) state.SkipWithError("cannot store the notes");
  bench.run(bench.core.notes.fetchNotes());
  for (auto _ : state) {
    json ids = bench.core.notes.searchNotes("RÉUNION 99");
    benchmark::DoNotOptimize(ids);
  }
  state.counters["notes"] = count;
}
BENCHMARK(BM_SearchNotes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
