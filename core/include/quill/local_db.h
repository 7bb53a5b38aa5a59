// LocalDb is the working copy on this machine: the database `QuillmarkDB` (schema version 18,
// 35 keyed tables with single and compound indexes), the sync-queue table `syncQueue`, and the
// small key/value storage. SQLite file in WAL mode with synchronous=FULL.
// Not thread-safe: one LocalDb belongs to one Workspace's event-loop thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class LocalDb {
 public:
  static constexpr int kSchemaVersion = 19;

  // Opens the file (":memory:" for a private in-memory database), creating it or upgrading an
  // older schema to version 18. Fails with code "db_newer" when the file was written by a newer
  // program, "db_open" when it cannot be opened or read.
  static Result<std::unique_ptr<LocalDb>> open(const std::filesystem::path& file);
  ~LocalDb();

  int version() const;                                  // the schema version of the open file (18)
  static const std::vector<std::string>& tableNames();  // the 35 tables in declaration order

  // Keyed record operations. `key` is the record's `id` (text or number) or, for `++id` tables,
  // an integer. Every call is atomic; storage failures come back as Error{ErrorCode::kDb, message},
  // an undeclared table as "no_table", a missing or invalid key as "bad_key", a record that is not
  // a JSON object as "bad_record".
  Result<std::optional<json>> get(std::string_view table, const json& key);
  // Fails with code "constraint" when the key exists. For `++id` tables the record's `id` is
  // assigned (never reused, even after clear) and returned; otherwise the record's `id`.
  Result<json> add(std::string_view table, json record);
  Result<void> put(std::string_view table, const json& record);  // insert or replace
  // Merges the top-level fields of `changes` into the stored record; returns false (and changes
  // nothing) when absent. Changing the record's `id` fails with "bad_key".
  Result<bool> update(std::string_view table, const json& key, const json& changes);
  Result<void> remove(std::string_view table, const json& key);
  Result<std::vector<json>> bulkAdd(std::string_view table, std::vector<json> records);  // keys
  Result<void> bulkPut(std::string_view table, const std::vector<json>& records);
  Result<void> bulkRemove(std::string_view table, const std::vector<json>& keys);
  Result<void> clear(std::string_view table);
  Result<int64_t> count(std::string_view table);
  Result<std::vector<json>> all(std::string_view table);  // in primary-key order

  // Records whose indexed field ("user_id") or compound index ("[user_id+synced]") equals one of
  // `values` (for a compound index each value is an array tuple), optionally narrowed by `test`;
  // ordered by index value, then key. Only text and numbers are indexed: a boolean or null value
  // matches nothing (select such flags with `filter`). Fails with code "no_index" when the table
  // declares no such index, "bad_key" for a tuple of the wrong length.
  Result<std::vector<json>> where(std::string_view table, std::string_view index,
                                  const std::vector<json>& values,
                                  const std::function<bool(const json&)>& test = {});
  // The number of records whose `index` value equals `value` (a tuple for a compound index),
  // counted by the index without reading the records.
  Result<int64_t> countWhere(std::string_view table, std::string_view index, const json& value);
  Result<std::vector<json>> filter(std::string_view table,
                                   const std::function<bool(const json&)>& test);
  // The records of one account (through the `user_id` index), optionally narrowed by `test`:
  // what every store lists, so another account's records on this machine never show.
  // Fails with "no_index" for a table without a `user_id` index.
  Result<std::vector<json>> allForUser(std::string_view table, std::string_view userId,
                                       const std::function<bool(const json&)>& test = {});

  // Runs `body` in one transaction: everything it wrote commits together, or nothing does
  // (when it returns an error or throws). Nested calls join the outer transaction.
  Result<void> transaction(const std::function<Result<void>()>& body);

  // Key/value storage ("pomodoro_settings", "theme", ...), kept in the clear in the same file:
  // no secrets here (the session's tokens belong to the keyring or a 0600 file).
  Result<std::optional<std::string>> getItem(std::string_view key);
  Result<void> setItem(std::string_view key, std::string_view value);
  Result<void> removeItem(std::string_view key);

 private:
  struct Impl;
  explicit LocalDb(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Sorts records by one field in key order (numbers, then text, then tuples); records without a
// sortable value (absent, null, boolean, object) go last. Stable.
void sortByField(std::vector<json>& records, std::string_view field, bool descending = false);

}  // namespace quill
