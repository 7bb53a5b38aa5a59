// LocalDb: keyed record operations over the SQLite file of QuillmarkDB. Each declared table is an
// SQL table (key, record JSON); lookups by index go through the key expressions that the
// migrations indexed. Transactions nest as savepoints. Runs on the owning Workspace's thread.
#include "quill/local_db.h"

#include <algorithm>
#include <map>
#include <utility>

#include "localdb/key_order.h"
#include "localdb/migrations.h"
#include "localdb/schema.h"
#include "localdb/sqlite.h"

namespace quill {

using localdb::Statement;
using localdb::TableDecl;

// Private state behind LocalDb: the connection, the nesting depth that transaction() keeps, and a
// cache of prepared statements looked up by their SQL text.
struct LocalDb::Impl {
  sqlite3* db = nullptr;
  // Raised while a transaction body runs: 0 means the next transaction() issues BEGIN IMMEDIATE,
  // and any higher value means it opens a savepoint named after this number.
  int depth = 0;  // open transaction levels
  std::map<std::string, Statement, std::less<>> statements;

  // The cached statements are destroyed first, while the connection they were prepared on is still
  // open.
  ~Impl() {
    statements.clear();
    sqlite3_close_v2(db);
  }

  // A cached prepared statement, reset and ready to bind.
  Result<Statement*> prepare(const std::string& sql) {
    // Each distinct SQL text is prepared once and then reused. A failed prepare is not cached, so
    // the next call with the same text tries again. The returned pointer stays valid as the map
    // grows, because std::map never moves its elements.
    auto found = statements.find(sql);
    if (found == statements.end()) {
      Statement statement(db, sql);
      if (!statement.ok())
        return tl::unexpected(localdb::sqliteError(db, statement.prepareCode(), "Local database"));
      found = statements.emplace(sql, std::move(statement)).first;
    }
    // Reset on every hand-out, so a statement that an earlier call left in the middle of its rows
    // starts over.
    found->second.reset();
    return &found->second;
  }

  Error failure(int rc, std::string_view action) const {
    return localdb::sqliteError(db, rc, action);
  }

  // Inside a transaction that SQLite already rolled back (disk full, I/O error), further writes
  // would silently commit on their own; refuse them instead.
  Result<void> ensureTransactionAlive() const {
    // sqlite3_get_autocommit is nonzero when no transaction is open. Together with depth > 0, it
    // means SQLite has ended a transaction that transaction() still counts as open.
    if (depth > 0 && sqlite3_get_autocommit(db))
      return fail(ErrorCode::kDb,
                  "Local database: the current transaction was rolled back after an error");
    return {};
  }

  // Runs a write statement to completion.
  Result<void> write(Statement& statement, std::string_view action) {
    if (auto alive = ensureTransactionAlive(); !alive) return alive;
    // Only SQLITE_DONE counts as success. SQLITE_ROW or any error code becomes an Error built from
    // the connection's message.
    const int rc = statement.step();
    if (rc != SQLITE_DONE) return tl::unexpected(failure(rc, action));
    return {};
  }

  // Every row of a query as records; `id` restored from the key for `++id` tables.
  Result<std::vector<json>> readRecords(Statement& statement, const TableDecl& table,
                                        const std::function<bool(const json&)>& test) {
    std::vector<json> records;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
      // Column 0 is the key and column 1 the record text. Parsing without exceptions turns text
      // that is not JSON into a discarded value, and the object check below then skips it.
      json record = json::parse(statement.columnText(1), nullptr, false);
      if (!record.is_object()) continue;  // never written by LocalDb
      // For auto-increment tables the key column is what counts: a record added without an id gets
      // it here, before the test predicate sees the record.
      if (table.autoIncrement) record["id"] = statement.columnKey(0);
      if (!test || test(record)) records.push_back(std::move(record));
    }
    // If stepping stops on anything other than SQLITE_DONE, the whole read fails and the records
    // already collected are dropped.
    if (rc != SQLITE_DONE) return tl::unexpected(failure(rc, "Cannot read table " + table.name));
    return records;
  }
};

namespace {

std::string tableSql(const TableDecl& table) { return localdb::storageTable(table); }

// Only tables of the declared schema are accepted, so a name reaches SQL text only if findTable
// knows it.
Result<const TableDecl*> declared(std::string_view name) {
  if (const TableDecl* table = localdb::findTable(name)) return table;
  return fail(ErrorCode::kNoTable, "The local database has no table '" + std::string(name) + "'");
}

Result<void> checkKey(const TableDecl& table, const json& key) {
  // Auto-increment tables take only integer keys, so the text "1" is rejected there. Other tables
  // accept whatever isKeyValue allows.
  const bool valid = table.autoIncrement ? key.is_number_integer() : localdb::isKeyValue(key);
  if (valid) return {};
  return fail(ErrorCode::kBadKey, "Invalid key " + key.dump() + " for table " + table.name);
}

Result<void> checkRecord(const TableDecl& table, const json& record) {
  if (!record.is_object())
    return fail(ErrorCode::kBadRecord,
                "A record of table " + table.name + " must be a JSON object");
  // An auto-increment record without an id is valid: its key is bound as JSON null and the
  // database assigns one. Every other record needs an id that passes checkKey.
  if (table.autoIncrement && !record.contains("id")) return {};
  if (!record.contains("id"))
    return fail(ErrorCode::kBadKey, "A record of table " + table.name + " needs an id");
  return checkKey(table, record["id"]);
}

// The record text and the key to store it under (NULL key = let the database assign one).
std::string recordText(const json& record) {
  // With error_handler_t::replace, dump substitutes invalid UTF-8 instead of throwing, so a record
  // with bad bytes in a string can still be written.
  return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The table's index named `indexName`, or the error that it has none.
Result<const localdb::IndexDecl*> declaredIndex(const TableDecl& table,
                                                std::string_view indexName) {
  const localdb::IndexDecl* index = table.findIndex(indexName);
  if (!index) {
    return fail(ErrorCode::kNoIndex,
                "Table " + table.name + " has no index " + std::string(indexName));
  }
  return index;
}

// The distinct lookup values of an index in key order; values that cannot be keys are dropped.
Result<std::vector<json>> lookupValues(const TableDecl& table, const localdb::IndexDecl& index,
                                       const std::vector<json>& values) {
  // A non-compound index silently drops lookup values that are not keys. A compound index rejects
  // any value that is not an array with one element per field, and drops tuples that hold a
  // non-key element.
  std::vector<json> usable;
  for (const json& value : values) {
    if (!index.isCompound()) {
      if (localdb::isKeyValue(value)) usable.push_back(value);
      continue;
    }
    if (!value.is_array() || value.size() != index.fields.size())
      return fail(ErrorCode::kBadKey, "Index " + index.name + " of table " + table.name +
                                          " is looked up with tuples of " +
                                          std::to_string(index.fields.size()) + " values");
    if (std::all_of(value.begin(), value.end(), localdb::isKeyValue)) usable.push_back(value);
  }
  auto less = [](const json& a, const json& b) { return localdb::compareKeys(a, b) < 0; };
  std::sort(usable.begin(), usable.end(), less);
  usable.erase(std::unique(usable.begin(), usable.end(),
                           [](const json& a, const json& b) {
                             return localdb::compareKeys(a, b) == 0;
                           }),
               usable.end());
  return usable;
}

// The WHERE condition matching one value of `index` (one "?" per field).
std::string indexCondition(const localdb::IndexDecl& index) {
  std::string condition;
  for (const std::string& field : index.fields)
    condition += (condition.empty() ? "" : " AND ") + localdb::keyExpression(field) + " = ?";
  for (const std::string& field : index.fields) condition += " AND " + localdb::keyKindTest(field);
  return condition;
}

// Binds one value of `index` (a key, or a tuple of keys for a compound index) to its "?"s.
void bindIndexValue(Statement& statement, const localdb::IndexDecl& index, const json& value) {
  if (!index.isCompound()) {
    statement.bindKey(1, value);
    return;
  }
  // Element i of the tuple goes to placeholder i + 1, matching the field order that indexCondition
  // used.
  for (size_t i = 0; i < value.size(); ++i) statement.bindKey(static_cast<int>(i) + 1, value[i]);
}

std::string indexLookupSql(const TableDecl& table, const localdb::IndexDecl& index) {
  // Within one lookup value, rows come back in key order.
  return "SELECT key, record FROM " + tableSql(table) + " WHERE " + indexCondition(index) +
         " ORDER BY key";
}

}  // namespace

LocalDb::LocalDb(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LocalDb::~LocalDb() = default;

Result<std::unique_ptr<LocalDb>> LocalDb::open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const std::string where = "Cannot open the local database " + file.string();
  // sqliteError reads its message from impl->db even after a failed open. The handle is closed by
  // Impl's destructor when impl goes out of scope, on this return and on every later early return.
  if (int rc = sqlite3_open_v2(file.c_str(), &impl->db, flags, nullptr); rc != SQLITE_OK)
    return fail(ErrorCode::kDbOpen, localdb::sqliteError(impl->db, rc, where).message);
  // A locked file is retried for up to 5000 ms before a statement reports it as busy.
  sqlite3_busy_timeout(impl->db, 5000);
  // Read the version before anything writes to the file: a newer database stays untouched.
  auto version = localdb::readSchemaVersion(impl->db);
  if (!version) return fail(ErrorCode::kDbOpen, where + ": " + version.error().message);
  if (*version > kSchemaVersion) return tl::unexpected(localdb::newerDatabaseError(*version));
  if (int rc = localdb::execute(impl->db, "PRAGMA journal_mode = WAL"); rc != SQLITE_OK)
    return fail(ErrorCode::kDbOpen, localdb::sqliteError(impl->db, rc, where).message);
  localdb::execute(impl->db, "PRAGMA synchronous = FULL");
  localdb::execute(impl->db, "PRAGMA cache_size = -32768");  // 32 MiB: bulk writes stay in memory
  // A migration error keeps the code kDbNewer; every other code becomes kDbOpen.
  if (auto migrated = localdb::migrate(impl->db, kSchemaVersion); !migrated)
    return fail(migrated.error().code == ErrorCode::kDbNewer ? ErrorCode::kDbNewer
                                                             : ErrorCode::kDbOpen,
                migrated.error().message);
  return std::unique_ptr<LocalDb>(new LocalDb(std::move(impl)));
}

int LocalDb::version() const {
  auto version = localdb::readSchemaVersion(impl_->db);
  // A version that cannot be read is reported as 0.
  return version ? *version : 0;
}

const std::vector<std::string>& LocalDb::tableNames() {
  // Built once, on the first call, from the declared tables in their declaration order. Later
  // calls return the same vector.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TableDecl& table : localdb::declaredTables()) list.push_back(table.name);
    return list;
  }();
  return names;
}

Result<std::optional<json>> LocalDb::get(std::string_view tableName, const json& key) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  if (auto valid = checkKey(**table, key); !valid) return tl::unexpected(valid.error());
  auto statement =
      impl_->prepare("SELECT key, record FROM " + tableSql(**table) + " WHERE key = ?");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindKey(1, key);
  // An empty test keeps whatever row is read. If no row is found the result is an empty optional,
  // not an error; otherwise the first record read is returned.
  auto records = impl_->readRecords(**statement, **table, {});
  if (!records) return tl::unexpected(records.error());
  if (records->empty()) return std::optional<json>();
  return std::optional<json>(std::move(records->front()));
}

Result<json> LocalDb::add(std::string_view tableName, json record) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  if (auto valid = checkRecord(**table, record); !valid) return tl::unexpected(valid.error());
  auto statement =
      impl_->prepare("INSERT INTO " + tableSql(**table) + " (key, record) VALUES (?, ?)");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindKey(1, record.value("id", json()));
  (*statement)->bindText(2, recordText(record));
  // A key that already exists makes the INSERT fail, and the stored record is left as it was.
  if (auto written = impl_->write(**statement, "Cannot add to table " + (*table)->name); !written)
    return tl::unexpected(written.error());
  // For auto-increment tables the new key is the rowid of this insert. Other tables return the
  // record's own id.
  if ((*table)->autoIncrement) return json(sqlite3_last_insert_rowid(impl_->db));
  return record["id"];
}

Result<void> LocalDb::put(std::string_view tableName, const json& record) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  if (auto valid = checkRecord(**table, record); !valid) return valid;
  // INSERT OR REPLACE overwrites the row with the same key, where add would fail instead.
  auto statement = impl_->prepare("INSERT OR REPLACE INTO " + tableSql(**table) +
                                  " (key, record) VALUES (?, ?)");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindKey(1, record.value("id", json()));
  (*statement)->bindText(2, recordText(record));
  return impl_->write(**statement, "Cannot write to table " + (*table)->name);
}

Result<bool> LocalDb::update(std::string_view tableName, const json& key, const json& changes) {
  if (!changes.is_object()) return fail(ErrorCode::kBadRecord, "Changes must be a JSON object");
  // The changes may repeat the current id but not alter it. changes["id"] is read only after
  // contains() confirms the field exists.
  if (changes.contains("id") && changes["id"] != key)
    return fail(ErrorCode::kBadKey, "An update cannot change a record's id");
  bool found = false;
  // Reading and writing back inside one transaction keeps other writes on this connection from
  // landing between them. When update is called inside a caller's transaction, this becomes a
  // savepoint of it.
  auto done = transaction([&]() -> Result<void> {
    auto current = get(tableName, key);
    if (!current) return tl::unexpected(current.error());
    // A missing record is not an error: nothing is written and update returns false.
    if (!*current) return {};
    found = true;
    json record = std::move(**current);
    // Top-level fields are replaced whole, not merged. Example: {"id":"b","v":1} with changes
    // {"v":5,"title":"t"} becomes {"id":"b","v":5,"title":"t"}.
    for (const auto& [field, value] : changes.items()) record[field] = value;
    return put(tableName, record);
  });
  if (!done) return tl::unexpected(done.error());
  return found;
}

Result<void> LocalDb::remove(std::string_view tableName, const json& key) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  if (auto valid = checkKey(**table, key); !valid) return valid;
  // Deleting a key that does not exist still ends in SQLITE_DONE, so remove succeeds.
  auto statement = impl_->prepare("DELETE FROM " + tableSql(**table) + " WHERE key = ?");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindKey(1, key);
  return impl_->write(**statement, "Cannot delete from table " + (*table)->name);
}

Result<std::vector<json>> LocalDb::bulkAdd(std::string_view tableName, std::vector<json> records) {
  std::vector<json> keys;
  // All records go in one transaction. If any add fails, the earlier ones are rolled back and the
  // error is returned instead of the keys.
  auto done = transaction([&]() -> Result<void> {
    for (json& record : records) {
      // Each record is moved out of the by-value parameter, so records holds moved-from values
      // after the loop.
      auto key = add(tableName, std::move(record));
      if (!key) return tl::unexpected(key.error());
      keys.push_back(std::move(*key));
    }
    return {};
  });
  if (!done) return tl::unexpected(done.error());
  return keys;
}

Result<void> LocalDb::bulkPut(std::string_view tableName, const std::vector<json>& records) {
  // All writes share one transaction. The first failing put stops the loop and undoes the puts
  // before it.
  return transaction([&]() -> Result<void> {
    for (const json& record : records)
      if (auto written = put(tableName, record); !written) return written;
    return {};
  });
}

Result<void> LocalDb::bulkRemove(std::string_view tableName, const std::vector<json>& keys) {
  return transaction([&]() -> Result<void> {
    for (const json& key : keys)
      if (auto removed = remove(tableName, key); !removed) return removed;
    return {};
  });
}

Result<void> LocalDb::clear(std::string_view tableName) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  // Removes rows only. The tests show auto-increment keys keep counting after a clear.
  auto statement = impl_->prepare("DELETE FROM " + tableSql(**table));
  if (!statement) return tl::unexpected(statement.error());
  return impl_->write(**statement, "Cannot clear table " + (*table)->name);
}

Result<int64_t> LocalDb::count(std::string_view tableName) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  auto statement = impl_->prepare("SELECT count(*) FROM " + tableSql(**table));
  if (!statement) return tl::unexpected(statement.error());
  if (int rc = (*statement)->step(); rc != SQLITE_ROW)
    return tl::unexpected(impl_->failure(rc, "Cannot count table " + (*table)->name));
  return (*statement)->columnInt(0);
}

// An empty test function makes readRecords keep every record, in key order.
Result<std::vector<json>> LocalDb::all(std::string_view tableName) { return filter(tableName, {}); }

Result<std::vector<json>> LocalDb::where(std::string_view tableName, std::string_view indexName,
                                         const std::vector<json>& values,
                                         const std::function<bool(const json&)>& test) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  auto index = declaredIndex(**table, indexName);
  if (!index) return tl::unexpected(index.error());
  // Lookup values are checked and deduplicated before any query runs, so an empty list yields no
  // records.
  auto lookups = lookupValues(**table, **index, values);
  if (!lookups) return tl::unexpected(lookups.error());
  std::vector<json> records;
  // One query runs per distinct value. Results are appended in value order, and each group is in
  // key order. prepare resets the cached statement for each value.
  for (const json& value : *lookups) {
    auto statement = impl_->prepare(indexLookupSql(**table, **index));
    if (!statement) return tl::unexpected(statement.error());
    bindIndexValue(**statement, **index, value);
    auto found = impl_->readRecords(**statement, **table, test);
    if (!found) return tl::unexpected(found.error());
    std::move(found->begin(), found->end(), std::back_inserter(records));
  }
  return records;
}

Result<int64_t> LocalDb::countWhere(std::string_view tableName, std::string_view indexName,
                                    const json& value) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  auto index = declaredIndex(**table, indexName);
  if (!index) return tl::unexpected(index.error());
  // A value that is not a key leaves lookups empty, so the count is 0 without a query. A compound
  // index still rejects a value of the wrong shape.
  auto lookups = lookupValues(**table, **index, {value});
  if (!lookups) return tl::unexpected(lookups.error());
  if (lookups->empty()) return 0;
  auto statement = impl_->prepare("SELECT count(*) FROM " + tableSql(**table) + " WHERE " +
                                  indexCondition(**index));
  if (!statement) return tl::unexpected(statement.error());
  bindIndexValue(**statement, **index, lookups->front());
  if (int rc = (*statement)->step(); rc != SQLITE_ROW)
    return tl::unexpected(impl_->failure(rc, "Cannot count table " + (*table)->name));
  return (*statement)->columnInt(0);
}

Result<std::vector<json>> LocalDb::filter(std::string_view tableName,
                                          const std::function<bool(const json&)>& test) {
  auto table = declared(tableName);
  if (!table) return tl::unexpected(table.error());
  auto statement = impl_->prepare("SELECT key, record FROM " + tableSql(**table) + " ORDER BY key");
  if (!statement) return tl::unexpected(statement.error());
  return impl_->readRecords(**statement, **table, test);
}

Result<std::vector<json>> LocalDb::allForUser(std::string_view tableName, std::string_view userId,
                                              const std::function<bool(const json&)>& test) {
  // Needs the table to have an index named "user_id"; otherwise the call fails with kNoIndex.
  return where(tableName, "user_id", {json(std::string(userId))}, test);
}

Result<void> LocalDb::transaction(const std::function<Result<void>()>& body) {
  const bool outermost = impl_->depth == 0;
  // The name is taken before depth is raised, so the first nested level uses "quill_1", and undo
  // and commit below use the same name.
  const std::string savepoint = "quill_" + std::to_string(impl_->depth);
  // BEGIN IMMEDIATE takes the write lock at the start, so a busy file is reported here, after the
  // busy timeout, rather than at the first write.
  const std::string begin = outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint;
  if (int rc = localdb::execute(impl_->db, begin); rc != SQLITE_OK)
    return tl::unexpected(impl_->failure(rc, "Cannot start a local transaction"));
  // ROLLBACK TO leaves the savepoint on SQLite's stack, so RELEASE follows to pop it. A nested
  // undo therefore discards only its own writes, and the outer transaction continues.
  auto undo = [&] {
    if (outermost) {
      localdb::execute(impl_->db, "ROLLBACK");
    } else {
      localdb::execute(impl_->db, "ROLLBACK TO " + savepoint);
      localdb::execute(impl_->db, "RELEASE " + savepoint);
    }
  };
  ++impl_->depth;
  Result<void> result;
  // If the body throws, depth is restored and the writes are undone before the exception
  // propagates.
  try {
    result = body();
  } catch (...) {
    --impl_->depth;
    undo();
    throw;
  }
  // A body that returned success still fails if SQLite rolled the transaction back in the
  // meantime.
  if (result) result = impl_->ensureTransactionAlive();
  // Depth is lowered before undo or commit, so the outer level sees its own depth again whether or
  // not this level succeeds.
  --impl_->depth;
  if (!result) {
    undo();
    return result;
  }
  const std::string commit = outermost ? "COMMIT" : "RELEASE " + savepoint;
  // A failed COMMIT or RELEASE is undone and reported with the commit error.
  if (int rc = localdb::execute(impl_->db, commit); rc != SQLITE_OK) {
    Error error = impl_->failure(rc, "Cannot commit a local transaction");
    undo();
    return tl::unexpected(error);
  }
  return {};
}

Result<std::optional<std::string>> LocalDb::getItem(std::string_view key) {
  auto statement = impl_->prepare(std::string("SELECT value FROM ") + localdb::kKeyValueTable +
                                  " WHERE key = ?");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindText(1, key);
  const int rc = (*statement)->step();
  // SQLITE_DONE without a row means the key is absent, which gives an empty optional, not an
  // error.
  if (rc == SQLITE_ROW) return std::optional<std::string>((*statement)->columnText(0));
  if (rc == SQLITE_DONE) return std::optional<std::string>();
  return tl::unexpected(impl_->failure(rc, "Cannot read local storage"));
}

Result<void> LocalDb::setItem(std::string_view key, std::string_view value) {
  // Setting an existing key replaces its value.
  auto statement = impl_->prepare(std::string("INSERT OR REPLACE INTO ") + localdb::kKeyValueTable +
                                  " (key, value) VALUES (?, ?)");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindText(1, key);
  (*statement)->bindText(2, value);
  return impl_->write(**statement, "Cannot write local storage");
}

Result<void> LocalDb::removeItem(std::string_view key) {
  auto statement =
      impl_->prepare(std::string("DELETE FROM ") + localdb::kKeyValueTable + " WHERE key = ?");
  if (!statement) return tl::unexpected(statement.error());
  (*statement)->bindText(1, key);
  return impl_->write(**statement, "Cannot write local storage");
}

void sortByField(std::vector<json>& records, std::string_view field, bool descending) {
  const std::string name(field);
  // A missing field yields JSON null, which compareKeys ranks with the non-keys.
  auto keyOf = [&](const json& record) {
    auto found = record.find(name);
    return found == record.end() ? json() : *found;
  };
  std::stable_sort(records.begin(), records.end(), [&](const json& a, const json& b) {
    const json keyA = keyOf(a), keyB = keyOf(b);
    // Compared with null (rank 3), only numbers, strings and arrays come out below zero, so these
    // flags mark sortable keys.
    const bool aIsKey = localdb::compareKeys(keyA, json()) < 0;
    const bool bIsKey = localdb::compareKeys(keyB, json()) < 0;
    // This check comes before the direction, so records without a key stay last even when
    // descending. stable_sort keeps equal records in their previous order.
    if (aIsKey != bIsKey) return aIsKey;  // records without a sortable value go last
    const int order = localdb::compareKeys(keyA, keyB);
    return descending ? order > 0 : order < 0;
  });
}

}  // namespace quill
