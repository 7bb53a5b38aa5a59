// SqliteStatement (see sqlite_statement.h).
#include "db/sqlite_statement.h"

namespace quill::server {

namespace {

// Flags: SQLITE_PREPARE_PERSISTENT for statements the cache keeps, 0 for one-offs. A compile error
// throws StorageError of kind Other with SQLite's message.
sqlite3_stmt* compile(sqlite3* db, const std::string& sql, unsigned flags) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &statement,
                         nullptr) != SQLITE_OK) {
    throw StorageError(StorageError::Kind::Other,
                       std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
  }
  return statement;
}

}  // namespace

SqliteStatementCache::~SqliteStatementCache() {
  for (auto& entry : recent_) sqlite3_finalize(entry.statement);
}

SqliteStatementCache::Entry* SqliteStatementCache::take(sqlite3* db, const std::string& sql) {
  // A text already lent returns nullptr, not a shared statement. Splicing keeps the list node, so
  // the iterator stored in bySql_ stays valid.
  if (const auto found = bySql_.find(sql); found != bySql_.end()) {
    if (found->second->inUse) return nullptr;
    recent_.splice(recent_.begin(), recent_, found->second);
    recent_.front().inUse = true;
    return &recent_.front();
  }
  recent_.push_front(Entry{sql, compile(db, sql, SQLITE_PREPARE_PERSISTENT), true});
  // The key is a view of the entry's own `sql`; list nodes never move, so the view lives as long
  // as the entry, which is why the map entry is erased before pop_back.
  bySql_.emplace(recent_.front().sql, recent_.begin());
  // Eviction stops at the first in-use entry from the back, so the cache may exceed capacity until
  // a later take.
  while (recent_.size() > capacity_ && !recent_.back().inUse) {
    bySql_.erase(recent_.back().sql);
    sqlite3_finalize(recent_.back().statement);
    recent_.pop_back();
  }
  return &recent_.front();
}

void SqliteStatementCache::give(Entry* entry) {
  // Cleared state lets the next user bind from position 1; the entry is again lendable or
  // evictable.
  sqlite3_reset(entry->statement);
  sqlite3_clear_bindings(entry->statement);
  entry->inUse = false;
}

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql, SqliteStatementCache* cache)
    : db_(db), cache_(cache) {
  // A nullptr from take() (same text lent already) leaves kept_ null, so this object compiles and
  // finalizes its own copy.
  if (cache_) kept_ = cache_->take(db, sql);
  stmt_ = kept_ ? kept_->statement : compile(db, sql, 0);
}

SqliteStatement::~SqliteStatement() {
  if (kept_) {
    cache_->give(kept_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

SqliteStatement& SqliteStatement::bind(const SqlValue& value) {
  // Parameters are 1-based and numbered by call order. SQLITE_TRANSIENT makes SQLite copy the
  // text, so the SqlValue need not outlive the step; monostate binds NULL.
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
  // Primary-key and unique constraint failures become UniqueViolation so callers can report a
  // taken key; every other error is Other.
  const auto kind = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY ||
                            sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE
                        ? StorageError::Kind::UniqueViolation
                        : StorageError::Kind::Other;
  throw StorageError(kind, sqlite3_errmsg(db_));
}

SqlValue SqliteStatement::column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_NULL: return std::monostate{};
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
  // sqlite3_exec runs every statement in `sql` in turn; its error text is SQLite-allocated, so it
  // is copied before sqlite3_free.
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message);
  }
}

}  // namespace quill::server
