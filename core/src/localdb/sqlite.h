// Thin RAII layer over the SQLite C API for the local database: prepared statements, binding of
// JSON key values, and the translation of SQLite result codes into Error values with clear
// messages. Used by the thread that owns the LocalDb.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "quill/error.h"
#include "quill/json.h"

namespace quill::localdb {

// An Error describing the connection's last failure ("constraint" for a duplicate key, "db" else).
Error sqliteError(sqlite3* db, int code, std::string_view action);

// True for the JSON values that can be a key: text or a number (never a boolean or null).
bool isKeyValue(const json& value);

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);  // check ok() afterwards
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  bool ok() const { return stmt_ != nullptr; }
  int prepareCode() const { return prepareCode_; }

  void reset();                                   // ready to run again, bindings cleared
  void bindKey(int position, const json& value);  // text, integer or real; anything else binds NULL
  void bindText(int position, std::string_view text);
  int step();  // SQLITE_ROW, SQLITE_DONE or an error code

  std::string columnText(int column) const;
  int64_t columnInt(int column) const;
  json columnKey(int column) const;  // the stored key as JSON (text or number)

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepareCode_ = SQLITE_OK;
};

// Runs SQL text without results (DDL, pragmas, BEGIN/COMMIT); returns the SQLite code.
int execute(sqlite3* db, const std::string& sql);
// Quotes an identifier taken from the declared schema (never from input).
std::string quoteIdentifier(std::string_view name);

}  // namespace quill::localdb
