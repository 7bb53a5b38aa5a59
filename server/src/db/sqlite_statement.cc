// SqliteStatement (see sqlite_statement.h).
#include "db/sqlite_statement.h"

namespace quill::server {

SqliteStatementCache::~SqliteStatementCache() {
  for (auto& [sql, statement] : recent_) sqlite3_finalize(statement);
}

sqlite3_stmt* SqliteStatementCache::take(const std::string& sql) {
  const auto found = bySql_.find(sql);
  if (found == bySql_.end()) return nullptr;
  sqlite3_stmt* statement = found->second->second;
  const auto entry = found->second;
  bySql_.erase(found);
  recent_.erase(entry);
  return statement;
}

void SqliteStatementCache::give(const std::string& sql, sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (bySql_.count(sql)) {  // an equal statement came back first
    sqlite3_finalize(statement);
    return;
  }
  recent_.emplace_front(sql, statement);
  bySql_.emplace(recent_.front().first, recent_.begin());
  if (recent_.size() > capacity_) {
    bySql_.erase(recent_.back().first);
    sqlite3_finalize(recent_.back().second);
    recent_.pop_back();
  }
}

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql, SqliteStatementCache* cache)
    : db_(db), cache_(cache) {
  if (cache_) stmt_ = cache_->take(sql);
  if (!stmt_ &&
      sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                         cache_ ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr) != SQLITE_OK) {
    throw StorageError(StorageError::Kind::Other,
                       std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
  }
  if (cache_) sql_ = sql;
}

SqliteStatement::~SqliteStatement() {
  if (cache_) {
    cache_->give(sql_, stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

SqliteStatement& SqliteStatement::bind(const SqlValue& value) {
  const int i = nextParam_++;
  if (const auto* n = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(stmt_, i, *n);
  } else if (const auto* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(stmt_, i, *d);
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    sqlite3_bind_text(stmt_, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(stmt_, i);
  }
  return *this;
}

SqliteStatement& SqliteStatement::bindAll(const std::vector<SqlValue>& values) {
  for (const auto& v : values) bind(v);
  return *this;
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const auto kind = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY ||
                            sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE
                        ? StorageError::Kind::UniqueViolation
                        : StorageError::Kind::Other;
  throw StorageError(kind, sqlite3_errmsg(db_));
}

SqlValue SqliteStatement::column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, index);
    case SQLITE_NULL:
      return std::monostate{};
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
    }
  }
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

Row SqliteStatement::row() const {
  Row r;
  r.reserve(static_cast<size_t>(columnCount()));
  for (int i = 0; i < columnCount(); ++i) r.push_back(column(i));
  return r;
}

void sqliteExec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message);
  }
}

}  // namespace quill::server
