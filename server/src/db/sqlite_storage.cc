// SQLite engine (see sqlite_storage.h): connections, transactions and statement caching; the
// SQL itself is written once for both engines (sql_transaction.h).
#include "db/sqlite_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "db/migrations.h"
#include "db/record_values.h"
#include "db/sql_transaction.h"
#include "db/sqlite_statement.h"

namespace quill::server {
namespace {

// Binds the statement's values, steps it to the end and returns its rows.
std::vector<Row> runStatement(SqliteStatement& statement, const SqlText& text) {
  statement.bindAll(text.values());
  std::vector<Row> rows;
  while (statement.step()) rows.push_back(statement.row());
  return rows;
}

class SqliteTransaction : public SqlTransaction {
 public:
  // `beginStatement`: "BEGIN IMMEDIATE" for the writer, "BEGIN" for a read connection.
  SqliteTransaction(sqlite3* db, SqliteStatementCache& cache, std::unique_lock<std::mutex> lock,
                    const char* beginStatement)
      : SqlTransaction(SqlEngine::Sqlite), db_(db), cache_(cache), lock_(std::move(lock)) {
    prepare(beginStatement).step();
  }
  ~SqliteTransaction() override {
    if (done_) return;
    try {
      prepare("ROLLBACK").step();
    } catch (const StorageError&) {
      // Nothing to undo: the failure that ended the transaction already rolled it back.
    }
  }

  void commit() override {
    prepare("COMMIT").step();
    done_ = true;
  }

 protected:
  std::vector<Row> execute(const SqlText& text) override {
    SqliteStatement statement = prepare(text.sql());
    return runStatement(statement, text);
  }

 private:
  SqliteStatement prepare(const std::string& sql) { return SqliteStatement(db_, sql, &cache_); }

  sqlite3* db_;
  SqliteStatementCache& cache_;
  std::unique_lock<std::mutex> lock_;
  bool done_ = false;
};

std::set<std::string> existingColumns(sqlite3* db, const std::string& table) {
  std::set<std::string> names;
  SqliteStatement statement(db, "SELECT name FROM pragma_table_info(?)");
  statement.bind(table);
  while (statement.step()) names.insert(text(statement.column(0)));
  return names;
}

// The schema steps' DDL (migrations.h) on the SQLite connection, inside the opening transaction.
class SqliteSchemaEditor : public SqlSchemaEditor {
 public:
  explicit SqliteSchemaEditor(sqlite3* db) : SqlSchemaEditor(SqlEngine::Sqlite), db_(db) {}

  // SQLite has no ADD COLUMN IF NOT EXISTS: the table's columns are looked up first.
  void addColumn(const TableDef& table, const ColumnDef& column) override {
    if (existingColumns(db_, table.storageName).count(column.name)) return;
    sqliteExec(db_, "ALTER TABLE " + sqlIdentifier(table.storageName) + " ADD COLUMN " +
                        sqlIdentifier(column.name) + " " +
                        std::string(sqlColumnType(SqlEngine::Sqlite, column.type)));
  }

 protected:
  void script(const std::string& sql) override { sqliteExec(db_, sql); }
  std::vector<Row> execute(const SqlText& text) override {
    SqliteStatement statement(db_, text.sql());
    return runStatement(statement, text);
  }

 private:
  sqlite3* db_;
};

// Compiled statements kept per connection: every fixed statement plus the common query shapes.
constexpr size_t kCachedStatements = 256;

// One connection to the database file with its compiled statements; a transaction holds
// `mutex` for as long as it lives. That mutex is the only guard a connection needs, so SQLite's
// own per-connection mutex is left out (NOMUTEX).
struct SqliteConnection {
  sqlite3* db = nullptr;
  SqliteStatementCache statements{kCachedStatements};
  std::mutex mutex;

  SqliteConnection(const std::filesystem::path& file, int flags, SqliteAccess access) {
    // "unix-excl" holds the file for this process and keeps the WAL index in its memory, shared
    // by the process's connections.
    const char* vfs = access == SqliteAccess::Exclusive ? "unix-excl" : nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK) {
      const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("cannot open database " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(db, 5000);
    try {
      sqliteExec(db, "PRAGMA case_sensitive_like=ON;");
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
  }
  // close_v2: the connection goes once the cached statements are finalized, just after.
  ~SqliteConnection() { sqlite3_close_v2(db); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
};

class SqliteStorage : public Storage {
 public:
  SqliteStorage(const std::filesystem::path& file, int readers, SqliteAccess access)
      : writer_(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, access) {
    try {
      sqliteExec(writer_.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
      sqliteExec(writer_.db, "BEGIN IMMEDIATE");
      SqliteSchemaEditor editor(writer_.db);
      migrateSchema(editor);
      sqliteExec(writer_.db, "COMMIT");
    } catch (const std::exception& e) {
      const bool held = sqlite3_errcode(writer_.db) == SQLITE_BUSY;
      throw std::runtime_error("cannot prepare database " + file.string() + ": " + e.what() +
                               (held ? " (another program has it open: is another server "
                                       "using this data folder?)"
                                     : ""));
    }
    for (int i = 0; i < std::max(1, readers); ++i) {
      readers_.push_back(std::make_unique<SqliteConnection>(file, SQLITE_OPEN_READONLY, access));
    }
  }

  std::unique_ptr<Transaction> begin() override {
    return std::make_unique<SqliteTransaction>(writer_.db, writer_.statements,
                                               std::unique_lock<std::mutex>(writer_.mutex),
                                               "BEGIN IMMEDIATE");
  }

  // A free read connection, else a busy one in turn; in WAL mode they read beside the writer.
  std::unique_ptr<Transaction> beginRead() override {
    for (auto& reader : readers_) {
      std::unique_lock lock(reader->mutex, std::try_to_lock);
      if (lock) return readTransaction(*reader, std::move(lock));
    }
    auto& reader = *readers_[nextReader_++ % readers_.size()];
    return readTransaction(reader, std::unique_lock<std::mutex>(reader.mutex));
  }

 private:
  static std::unique_ptr<Transaction> readTransaction(SqliteConnection& reader,
                                                      std::unique_lock<std::mutex> lock) {
    return std::make_unique<SqliteTransaction>(reader.db, reader.statements, std::move(lock),
                                               "BEGIN");
  }

  SqliteConnection writer_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;  // opened read-only
  std::atomic<size_t> nextReader_{0};
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path& file, int readers,
                                           SqliteAccess access) {
  // Memory statistics take a process-wide mutex on every allocation; nothing here reads them.
  // Only possible before SQLite first initialises; later calls are refused and harmless.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  return std::make_unique<SqliteStorage>(file, readers, access);
}

}  // namespace quill::server
