// A thin RAII wrapper over one prepared SQLite statement: bind SqlValues by position, step,
// read columns back as SqlValues. Used only by the SQLite storage engine, under its lock.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db/storage.h"

namespace quill::server {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);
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
};

// Runs SQL without parameters (DDL, pragmas); throws std::runtime_error on failure.
void sqliteExec(sqlite3* db, const std::string& sql);

}  // namespace quill::server
