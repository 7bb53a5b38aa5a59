// A thin RAII wrapper over one prepared SQLite statement: bind SqlValues by position, step,
// read columns back as SqlValues; and the per-connection cache that keeps compiled statements
// for reuse. Used only by the SQLite storage engine, under its connection's lock.
#pragma once

#include <sqlite3.h>

#include <list>
#include <string>
#include <unordered_map>

#include "db/storage.h"

namespace quill::server {

// Compiled statements of one connection, by SQL text, the least recently used dropped past
// `capacity` (IN lists of different lengths make distinct texts). A kept statement serves one
// user at a time; a second user of the same text at once gets a statement of its own.
class SqliteStatementCache {
 public:
  struct Entry {
    std::string sql;
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };

  explicit SqliteStatementCache(size_t capacity) : capacity_(capacity) {}
  ~SqliteStatementCache();
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  // The kept statement for `sql` (compiled now if new), marked in use; nullptr when it is in use
  // already. Throws StorageError when `sql` does not compile.
  Entry* take(sqlite3* db, const std::string& sql);
  // Resets the statement and frees it for the next user.
  void give(Entry* entry);

 private:
  size_t capacity_;
  std::list<Entry> recent_;  // most recently taken first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;
};

class SqliteStatement {
 public:
  // Compiles `sql`, or reuses a compiled copy from `cache` (then handed back on destruction).
  SqliteStatement(sqlite3* db, const std::string& sql, SqliteStatementCache* cache = nullptr);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(const SqlValue& value);  // next positional parameter
  SqliteStatement& bindAll(const std::vector<SqlValue>& values);
  // Returns true while a row is available; throws StorageError on failure.
  bool step();
  SqlValue column(int index) const;
  int columnCount() const;
  Row row() const;  // every column of the current row

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int nextParam_ = 1;
  SqliteStatementCache* cache_ = nullptr;
  SqliteStatementCache::Entry* kept_ = nullptr;  // the cache's statement, when it lent one
};

// Runs SQL without parameters (DDL, pragmas); throws std::runtime_error on failure.
void sqliteExec(sqlite3* db, const std::string& sql);

}  // namespace quill::server
