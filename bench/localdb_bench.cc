// Benchmarks of the local database against plain SQLite on the same disk, in the same run:
// a durable note edit through the note store (the note, its queue entry and its audit entry in
// one transaction) against one raw FULL-sync insert, a bulk put of backend rows, a point read by
// key and a 50-row indexed list. Run: build/bench/localdb_bench (files go to the system temp
// folder; the edit's account is signed up on a backend server started in-process).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_core.h"
#include "quill/local_db.h"
#include "quill/records.h"

namespace {

namespace fs = std::filesystem;
using quill::json;
using quill::LocalDb;

constexpr int kNotes = 10000;
constexpr int kUsers = 200;  // 50 notes per user

// The benchmark's own folder, removed when the program ends.
struct BenchDir {
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() { fs::remove_all(path); }
  fs::path path;
};

fs::path freshFile(const char* name) {
  static const BenchDir dir;
  const fs::path file = dir.path / name;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return file;
}

json backendNoteRow(int i) {
  return {{"id", "note-" + std::to_string(i)},
          {"user_id", "user-" + std::to_string(i % kUsers)},
          {"title", "Note " + std::to_string(i)},
          {"content", std::string(400, 'a' + i % 26)},
          {"content_format", "blocks"},
          {"version", 1},
          {"created_at", "2026-01-02T10:11:12.123456+00:00"},
          {"updated_at", "2026-01-02T10:11:" + std::to_string(10 + i % 50) + ".5+00:00"},
          {"deleted_at", nullptr}};
}

std::unique_ptr<LocalDb> openFilled(const char* name) {
  auto db = std::move(*LocalDb::open(freshFile(name)));
  std::vector<json> rows;
  for (int i = 0; i < kNotes; ++i) rows.push_back(quill::transformSupabaseNote(backendNoteRow(i)));
  (void)db->bulkPut("notes", rows);
  return db;
}

sqlite3* openRaw(const char* name) {
  sqlite3* raw = nullptr;
  sqlite3_open(freshFile(name).c_str(), &raw);
  sqlite3_exec(raw,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
               "CREATE TABLE notes (id TEXT PRIMARY KEY, user_id TEXT, body TEXT) WITHOUT ROWID;"
               "CREATE INDEX notes_user ON notes (user_id);",
               nullptr, nullptr, nullptr);
  return raw;
}

void rawInsert(sqlite3_stmt* insert, const json& row) {
  const std::string id = row["id"], user = row["user_id"], body = row.dump();
  sqlite3_reset(insert);
  sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 2, user.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 3, body.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(insert);
}

// A note edit as the app makes it: NoteStore::updateNote on a store holding 10,000 notes, with
// the backend unreachable so only the local path is timed (the note, its queue entry and its
// audit entry committed in one durable transaction, then the published patch).
void BM_NoteEditWithQueueEntry(benchmark::State& state) {
  quill::bench::BenchCore bench("localdb@example.com");
  bench.setOffline(true);
  std::vector<std::string> ids = bench.fillSyncedNotes(kNotes);
  int i = 0;
  for (auto _ : state) {
    json changes = {{"title", "Edited " + std::to_string(i)}};
    auto edited = bench.run(bench.core.notes.updateNote(ids[i++ % kNotes], changes, false));
    if (!edited) state.SkipWithError(edited.error().message.c_str());
  }
}
BENCHMARK(BM_NoteEditWithQueueEntry)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawSqliteInsertFullSync(benchmark::State& state) {
  sqlite3* raw = openRaw("raw-edit.db");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO notes VALUES (?, ?, ?)", -1, &insert, nullptr);
  int i = 0;
  for (auto _ : state) rawInsert(insert, backendNoteRow(i++ % kNotes));
  sqlite3_finalize(insert);
  sqlite3_close(raw);
}
BENCHMARK(BM_RawSqliteInsertFullSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BulkPutBackendRows(benchmark::State& state) {
  std::vector<json> rows;
  for (int i = 0; i < kNotes; ++i) rows.push_back(backendNoteRow(i));
  auto db = std::move(*LocalDb::open(freshFile("bulk.db")));
  for (auto _ : state) {
    std::vector<json> notes;
    notes.reserve(rows.size());
    for (const json& row : rows) notes.push_back(quill::transformSupabaseNote(row));
    if (auto put = db->bulkPut("notes", notes); !put)
      state.SkipWithError(put.error().message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_BulkPutBackendRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetByKey(benchmark::State& state) {
  auto db = openFilled("get.db");
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(db->get("notes", "note-" + std::to_string(i++ % kNotes)));
}
BENCHMARK(BM_GetByKey)->Unit(benchmark::kMicrosecond);

void BM_RawGetByKey(benchmark::State& state) {
  sqlite3* raw = openRaw("raw-get.db");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "INSERT INTO notes VALUES (?, ?, ?)", -1, &insert, nullptr);
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kNotes; ++i) rawInsert(insert, backendNoteRow(i));
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(raw, "SELECT body FROM notes WHERE id = ?", -1, &select, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string id = "note-" + std::to_string(i++ % kNotes);
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(select) == SQLITE_ROW)  // parsed, as LocalDb hands out parsed records
      benchmark::DoNotOptimize(
          json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
  }
  sqlite3_finalize(select);
  sqlite3_close(raw);
}
BENCHMARK(BM_RawGetByKey)->Unit(benchmark::kMicrosecond);

void BM_IndexedList50(benchmark::State& state) {
  auto db = openFilled("list.db");
  int i = 0;
  for (auto _ : state) {
    auto notes = db->allForUser("notes", "user-" + std::to_string(i++ % kUsers));
    if (!notes || notes->size() != kNotes / kUsers) state.SkipWithError("wrong list");
  }
}
BENCHMARK(BM_IndexedList50)->Unit(benchmark::kMicrosecond);

void BM_RawIndexedList50(benchmark::State& state) {
  sqlite3* raw = openRaw("raw-list.db");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "INSERT INTO notes VALUES (?, ?, ?)", -1, &insert, nullptr);
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kNotes; ++i) rawInsert(insert, backendNoteRow(i));
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(raw, "SELECT body FROM notes WHERE user_id = ? ORDER BY id", -1, &select,
                     nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string user = "user-" + std::to_string(i++ % kUsers);
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<json> notes;
    while (sqlite3_step(select) == SQLITE_ROW)
      notes.push_back(json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
    if (notes.size() != kNotes / kUsers) state.SkipWithError("wrong list");
  }
  sqlite3_finalize(select);
  sqlite3_close(raw);
}
BENCHMARK(BM_RawIndexedList50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
