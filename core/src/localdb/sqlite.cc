// RAII statements, key binding and error translation for the local database (see sqlite.h).
// Runs on the thread that owns the LocalDb.
#include "localdb/sqlite.h"

#include <utility>

namespace quill::localdb {

// Wraps the SQLite C API for the local database. sqliteError maps a result code to an Error with a
// readable message. Statement owns one prepared statement, finalizes it on destruction or
// move-assignment, binds JSON keys according to their kind, and reads columns back as text,
// integers or JSON keys. execute runs schema and transaction SQL, and quoteIdentifier quotes the
// names that SQL uses.
Error sqliteError(sqlite3* db, int code, std::string_view action) {
  // Extended result codes keep the primary code in the low byte, so SQLITE_CONSTRAINT_PRIMARYKEY
  // lands in the constraint case.
  const int primary = code & 0xff;
  // Without a connection, the message comes from the code alone.
  std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  std::string text = std::string(action) + ": ";
  switch (primary) {
    case SQLITE_CONSTRAINT:
      return Error{ErrorCode::kConstraint, text + "a record with this key already exists"};
    case SQLITE_FULL: return Error{ErrorCode::kDb, text + "the disk is full (" + detail + ")"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error{ErrorCode::kDb, text + "the database is locked by another process"};
    case SQLITE_READONLY:
      return Error{ErrorCode::kDb, text + "the database is read-only (" + detail + ")"};
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Error{ErrorCode::kDb, text + "the database file is unreadable (" + detail + ")"};
    default: return Error{ErrorCode::kDb, text + detail};
  }
}

bool isKeyValue(const json& value) { return value.is_string() || value.is_number(); }

Statement::Statement(sqlite3* db, std::string_view sql) {
  // Passing the byte count means the view need not be NUL-terminated.
  prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (prepareCode_ != SQLITE_OK) {
    // On failure the handle is finalized and set to null, so ok() reports the failure and
    // prepareCode() keeps the reason.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), prepareCode_(other.prepareCode_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    prepareCode_ = other.prepareCode_;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps bindings, so they are cleared separately.
  sqlite3_clear_bindings(stmt_);
}

void Statement::bindKey(int position, const json& value) {
  if (value.is_string()) {
    bindText(position, value.get_ref<const std::string&>());
  } else if (value.is_number_integer()) {
    sqlite3_bind_int64(stmt_, position, value.get<int64_t>());
  } else if (value.is_number()) {
    sqlite3_bind_double(stmt_, position, value.get<double>());
  } else {
    sqlite3_bind_null(stmt_, position);
  }
}

void Statement::bindText(int position, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before step().
  sqlite3_bind_text(stmt_, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int Statement::step() { return sqlite3_step(stmt_); }

std::string Statement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // Using the byte count keeps embedded NUL bytes; a NULL column gives an empty string.
  return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
}

int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

json Statement::columnKey(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, column);
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, column);
    case SQLITE_NULL: return nullptr;
    // Text and blob columns are both returned as text.
    default: return columnText(column);
  }
}

int execute(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    // Doubling an embedded quote keeps it part of the name: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace quill::localdb
