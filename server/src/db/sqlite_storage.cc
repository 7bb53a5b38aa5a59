// SQLite engine (see sqlite_storage.h). SQL text is built only from registry names (quoted
// identifiers) and placeholders; every value is bound.
#include "db/sqlite_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "db/migrations.h"
#include "db/sqlite_statement.h"

namespace quill::server {
namespace {

void appendIdentifier(std::string& out, std::string_view identifier) {
  out += '"';
  for (char ch : identifier) {
    out += ch;
    if (ch == '"') out += '"';
  }
  out += '"';
}

std::string sqlIdentifier(std::string_view identifier) {
  std::string out;
  appendIdentifier(out, identifier);
  return out;
}

std::string_view sqliteType(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
    case ColumnType::Boolean: return "INTEGER";
    default: return "TEXT";
  }
}

std::string columnList(const TableDef& table) {
  std::string out;
  out.reserve(table.columns.size() * 16);
  for (const auto& c : table.columns) {
    if (!out.empty()) out += ", ";
    appendIdentifier(out, c.name);
  }
  return out;
}

// Appends the SQL of a predicate to `sql` and its values to `params`.
void appendPredicate(const Predicate& p, std::string& sql, std::vector<SqlValue>& params);

void appendCondition(const Condition& c, std::string& sql, std::vector<SqlValue>& params) {
  const std::string col = sqlIdentifier(c.column);
  auto binary = [&](std::string_view op) {
    sql += col;
    sql += ' ';
    sql += op;
    sql += " ?";
    params.push_back(c.values.at(0));
  };
  switch (c.op) {
    case CompareOp::Eq:
    case CompareOp::Neq:
    case CompareOp::Gt:
    case CompareOp::Gte:
    case CompareOp::Lt:
    case CompareOp::Lte: return binary(comparisonOperator(c.op));
    case CompareOp::Like:
      sql += col + " LIKE ? ESCAPE '\\'";
      params.push_back(c.values.at(0));
      return;
    case CompareOp::ILike:
      sql += "lower(" + col + ") LIKE lower(?) ESCAPE '\\'";
      params.push_back(c.values.at(0));
      return;
    case CompareOp::In: {
      if (c.values.empty()) {
        sql += "0";
        return;
      }
      sql += col + " IN (";
      for (size_t i = 0; i < c.values.size(); ++i) sql += i ? ", ?" : "?";
      sql += ")";
      params.insert(params.end(), c.values.begin(), c.values.end());
      return;
    }
    case CompareOp::IsNull: sql += col + " IS NULL"; return;
    case CompareOp::IsTrue: sql += col + " IS 1"; return;
    case CompareOp::IsFalse: sql += col + " IS 0"; return;
  }
}

void appendPredicate(const Predicate& p, std::string& sql, std::vector<SqlValue>& params) {
  if (p.negated) sql += "NOT ";
  sql += "(";
  if (p.kind == Predicate::Kind::Condition) {
    appendCondition(p.condition, sql, params);
  } else if (p.kind == Predicate::Kind::InSelect) {
    appendIdentifier(sql, p.condition.column);
    sql += " IN (SELECT ";
    appendIdentifier(sql, p.selectColumn);
    sql += " FROM ";
    appendIdentifier(sql, p.selectTable);
    sql += " WHERE ";
    appendPredicate(p.children.at(0), sql, params);
    sql += ")";
  } else if (p.children.empty()) {
    sql += p.kind == Predicate::Kind::And ? "1" : "0";
  } else {
    const char* glue = p.kind == Predicate::Kind::And ? " AND " : " OR ";
    for (size_t i = 0; i < p.children.size(); ++i) {
      if (i) sql += glue;
      appendPredicate(p.children[i], sql, params);
    }
  }
  sql += ")";
}

std::string orderClause(const std::vector<OrderTerm>& order) {
  std::string out;
  for (const auto& term : order) {
    out += out.empty() ? " ORDER BY " : ", ";
    out += sqlIdentifier(term.column) + (term.descending ? " DESC" : " ASC") +
           (term.nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  return out;
}

std::vector<Row> collect(SqliteStatement& statement) {
  std::vector<Row> rows;
  while (statement.step()) rows.push_back(statement.row());
  return rows;
}

std::optional<int64_t> optionalInt(const SqlValue& v) {
  if (const auto* n = std::get_if<int64_t>(&v)) return *n;
  return std::nullopt;
}

SqlValue fromOptional(const std::optional<int64_t>& v) {
  return v ? SqlValue{*v} : SqlValue{std::monostate{}};
}

std::string text(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

constexpr const char* kUserColumns =
    "id, email, password_hash, email_confirmed_at, confirmation_sent_at, last_sign_in_at, "
    "confirmation_token_hash, user_metadata, created_at, updated_at";

UserRecord userFromRow(const Row& r) {
  return UserRecord{text(r[0]),        text(r[1]),        text(r[2]),
                    optionalInt(r[3]), optionalInt(r[4]), optionalInt(r[5]),
                    text(r[6]),        text(r[7]),        optionalInt(r[8]).value_or(0),
                    optionalInt(r[9]).value_or(0)};
}

class SqliteTransaction : public Transaction {
 public:
  // `beginStatement`: "BEGIN IMMEDIATE" for the writer, "BEGIN" for a read connection.
  SqliteTransaction(sqlite3* db, SqliteStatementCache& cache, std::unique_lock<std::mutex> lock,
                    const char* beginStatement)
      : db_(db), cache_(cache), lock_(std::move(lock)) {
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

  std::vector<Row> select(const TableDef& table, const RowQuery& query) override {
    std::vector<SqlValue> params;
    std::string sql;
    sql.reserve(1024);
    sql += "SELECT ";
    sql += columnList(table);
    sql += " FROM ";
    appendIdentifier(sql, table.storageName);
    sql += " WHERE ";
    appendPredicate(query.where, sql, params);
    sql += orderClause(query.order);
    sql += " LIMIT ? OFFSET ?";
    params.emplace_back(query.limit.value_or(-1));
    params.emplace_back(query.offset);
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    return collect(statement);
  }

  int64_t count(const TableDef& table, const Predicate& where) override {
    std::vector<SqlValue> params;
    std::string sql = "SELECT count(*) FROM " + sqlIdentifier(table.storageName) + " WHERE ";
    appendPredicate(where, sql, params);
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    statement.step();
    return optionalInt(statement.column(0)).value_or(0);
  }

  void insert(const TableDef& table, const Row& row) override {
    std::string placeholders;
    for (size_t i = 0; i < table.columns.size(); ++i) placeholders += i ? ", ?" : "?";
    SqliteStatement statement = prepare("INSERT INTO " + sqlIdentifier(table.storageName) + " (" +
                                        columnList(table) + ") VALUES (" + placeholders + ")");
    statement.bindAll(row);
    statement.step();
  }

  std::vector<Row> update(const TableDef& table, const Predicate& where,
                          const Assignments& changes) override {
    if (changes.empty()) return select(table, RowQuery{where, {}, std::nullopt, 0});
    std::vector<SqlValue> params;
    std::string sql = "UPDATE " + sqlIdentifier(table.storageName) + " SET ";
    for (size_t i = 0; i < changes.size(); ++i) {
      sql += (i ? ", " : "") + sqlIdentifier(changes[i].first) + " = ?";
      params.push_back(changes[i].second);
    }
    sql += " WHERE ";
    appendPredicate(where, sql, params);
    sql += " RETURNING " + columnList(table);
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    return collect(statement);
  }

  std::vector<Row> remove(const TableDef& table, const Predicate& where) override {
    std::vector<SqlValue> params;
    std::string sql = "DELETE FROM " + sqlIdentifier(table.storageName) + " WHERE ";
    appendPredicate(where, sql, params);
    sql += " RETURNING " + columnList(table);
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    return collect(statement);
  }

  std::optional<UserRecord> userByEmail(const std::string& email) override {
    return userWhere("email = ?", email);
  }
  std::optional<UserRecord> userById(const std::string& id) override {
    return userWhere("id = ?", id);
  }
  std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) override {
    if (tokenHash.empty()) return std::nullopt;
    return userWhere("confirmation_token_hash = ?", tokenHash);
  }

  void insertUser(const UserRecord& u) override {
    SqliteStatement statement = prepare(std::string("INSERT INTO auth_users (") + kUserColumns +
                                        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindUser(statement, u);
    statement.step();
  }

  void updateUser(const UserRecord& u) override {
    SqliteStatement statement = prepare(
        "UPDATE auth_users SET email = ?, password_hash = ?, email_confirmed_at = ?, "
        "confirmation_sent_at = ?, last_sign_in_at = ?, confirmation_token_hash = ?, "
        "user_metadata = ?, created_at = ?, updated_at = ? WHERE id = ?");
    statement.bind(u.email).bind(u.passwordHash).bind(fromOptional(u.emailConfirmedAt));
    statement.bind(fromOptional(u.confirmationSentAt)).bind(fromOptional(u.lastSignInAt));
    statement.bind(u.confirmationTokenHash).bind(u.userMetadata).bind(u.createdAt);
    statement.bind(u.updatedAt).bind(u.id);
    statement.step();
  }

  void insertSession(const std::string& sessionId, const std::string& userId,
                     int64_t createdAt) override {
    SqliteStatement statement =
        prepare("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)");
    statement.bind(sessionId).bind(userId).bind(createdAt);
    statement.step();
  }

  bool sessionExists(const std::string& sessionId) override {
    SqliteStatement statement = prepare("SELECT 1 FROM auth_sessions WHERE id = ?");
    statement.bind(sessionId);
    return statement.step();
  }

  void deleteSession(const std::string& sessionId) override {
    run("DELETE FROM auth_refresh_tokens WHERE session_id = ?", {sessionId});
    run("DELETE FROM auth_sessions WHERE id = ?", {sessionId});
  }

  void deleteUserSessions(const std::string& userId,
                          const std::optional<std::string>& keep) override {
    const SqlValue kept = keep ? SqlValue{*keep} : SqlValue{std::string()};
    run("DELETE FROM auth_refresh_tokens WHERE user_id = ? AND session_id <> ?", {userId, kept});
    run("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?", {userId, kept});
  }

  void insertRefreshToken(const RefreshTokenRecord& t) override {
    run("INSERT INTO auth_refresh_tokens (token_hash, session_id, user_id, used, created_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {t.tokenHash, t.sessionId, t.userId, int64_t{t.used ? 1 : 0}, t.createdAt});
  }

  std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) override {
    SqliteStatement statement = prepare(
        "SELECT token_hash, session_id, user_id, used, created_at "
        "FROM auth_refresh_tokens WHERE token_hash = ?");
    statement.bind(tokenHash);
    if (!statement.step()) return std::nullopt;
    const Row r = statement.row();
    return RefreshTokenRecord{text(r[0]), text(r[1]), text(r[2]),
                              optionalInt(r[3]).value_or(0) != 0, optionalInt(r[4]).value_or(0)};
  }

  void markRefreshTokenUsed(const std::string& tokenHash) override {
    run("UPDATE auth_refresh_tokens SET used = 1 WHERE token_hash = ?", {tokenHash});
  }

  void insertFlowState(const FlowState& f) override {
    run("INSERT INTO auth_flow_states (id, user_id, auth_code, code_challenge, method, "
        "created_at, issued_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {f.id, f.userId, f.authCode, f.codeChallenge, f.method, f.createdAt,
         fromOptional(f.issuedAt)});
  }

  std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) override {
    return flowWhere("user_id = ? ORDER BY created_at DESC LIMIT 1", userId);
  }

  std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) override {
    return flowWhere("auth_code = ?", authCode);
  }

  void markFlowStateIssued(const std::string& id, int64_t issuedAt) override {
    run("UPDATE auth_flow_states SET issued_at = ? WHERE id = ?", {issuedAt, id});
  }

  void deleteFlowState(const std::string& id) override {
    run("DELETE FROM auth_flow_states WHERE id = ?", {id});
  }

  void deleteUser(const std::string& userId) override {
    run("DELETE FROM auth_refresh_tokens WHERE user_id = ?", {userId});
    run("DELETE FROM auth_sessions WHERE user_id = ?", {userId});
    run("DELETE FROM auth_flow_states WHERE user_id = ?", {userId});
    run("DELETE FROM auth_users WHERE id = ?", {userId});
  }

 private:
  std::optional<UserRecord> userWhere(const char* condition, const std::string& value) {
    SqliteStatement statement =
        prepare(std::string("SELECT ") + kUserColumns + " FROM auth_users WHERE " + condition);
    statement.bind(value);
    if (!statement.step()) return std::nullopt;
    return userFromRow(statement.row());
  }

  std::optional<FlowState> flowWhere(const char* condition, const std::string& value) {
    SqliteStatement statement = prepare(std::string("SELECT id, user_id, auth_code, code_challenge, "
                                                    "method, created_at, issued_at FROM "
                                                    "auth_flow_states WHERE ") +
                                        condition);
    statement.bind(value);
    if (!statement.step()) return std::nullopt;
    const Row r = statement.row();
    return FlowState{text(r[0]), text(r[1]), text(r[2]), text(r[3]), text(r[4]),
                     optionalInt(r[5]).value_or(0), optionalInt(r[6])};
  }

  static void bindUser(SqliteStatement& s, const UserRecord& u) {
    s.bind(u.id).bind(u.email).bind(u.passwordHash).bind(fromOptional(u.emailConfirmedAt));
    s.bind(fromOptional(u.confirmationSentAt)).bind(fromOptional(u.lastSignInAt));
    s.bind(u.confirmationTokenHash).bind(u.userMetadata).bind(u.createdAt).bind(u.updatedAt);
  }

  SqliteStatement prepare(const std::string& sql) { return SqliteStatement(db_, sql, &cache_); }

  void run(const std::string& sql, const std::vector<SqlValue>& params) {
    SqliteStatement statement = prepare(sql);
    statement.bindAll(params);
    while (statement.step()) {
    }
  }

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
class SqliteSchemaEditor : public SchemaEditor {
 public:
  explicit SqliteSchemaEditor(sqlite3* db) : db_(db) {}

  int recordedVersion() override {
    sqliteExec(db_, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY "
                    "NOT NULL, name TEXT NOT NULL, applied_at INTEGER NOT NULL)");
    SqliteStatement statement(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    statement.step();
    return static_cast<int>(std::get<int64_t>(statement.column(0)));
  }

  void recordVersion(int version, const std::string& name, int64_t appliedAtMicros) override {
    SqliteStatement statement(db_, "INSERT INTO schema_migrations (version, name, applied_at) "
                                   "VALUES (?, ?, ?)");
    statement.bind(int64_t{version}).bind(name).bind(appliedAtMicros);
    statement.step();
  }

  void createTable(const TableDef& table, const std::vector<const ColumnDef*>& columns) override {
    std::string list;
    for (const auto* c : columns) {
      list += (list.empty() ? "" : ", ") + sqlIdentifier(c->name) + " " +
              std::string(sqliteType(c->type)) +
              (c->name == table.primaryKey ? " PRIMARY KEY NOT NULL" : "");
    }
    sqliteExec(db_, "CREATE TABLE IF NOT EXISTS " + sqlIdentifier(table.storageName) + " (" +
                        list + ")");
  }

  void addColumn(const TableDef& table, const ColumnDef& column) override {
    if (existingColumns(db_, table.storageName).count(column.name)) return;
    sqliteExec(db_, "ALTER TABLE " + sqlIdentifier(table.storageName) + " ADD COLUMN " +
                        sqlIdentifier(column.name) + " " + std::string(sqliteType(column.type)));
  }

  void createOwnerIndex(const TableDef& table) override {
    sqliteExec(db_, "CREATE INDEX IF NOT EXISTS " + sqlIdentifier(table.storageName + "_owner_idx") +
                        " ON " + sqlIdentifier(table.storageName) + " (" +
                        sqlIdentifier(table.ownerColumn) + ")");
  }

  void createAccountTables() override {
    sqliteExec(db_,
               "CREATE TABLE IF NOT EXISTS auth_users (id TEXT PRIMARY KEY NOT NULL, "
               "email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, email_confirmed_at INTEGER, "
               "confirmation_sent_at INTEGER, last_sign_in_at INTEGER, "
               "confirmation_token_hash TEXT NOT NULL DEFAULT '', user_metadata TEXT NOT NULL, "
               "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);"
               "CREATE TABLE IF NOT EXISTS auth_sessions (id TEXT PRIMARY KEY NOT NULL, "
               "user_id TEXT NOT NULL, created_at INTEGER NOT NULL);"
               "CREATE INDEX IF NOT EXISTS auth_sessions_user_idx ON auth_sessions (user_id);"
               "CREATE TABLE IF NOT EXISTS auth_refresh_tokens (token_hash TEXT PRIMARY KEY NOT NULL, "
               "session_id TEXT NOT NULL, user_id TEXT NOT NULL, used INTEGER NOT NULL, "
               "created_at INTEGER NOT NULL);"
               "CREATE INDEX IF NOT EXISTS auth_refresh_session_idx ON auth_refresh_tokens "
               "(session_id);"
               "CREATE TABLE IF NOT EXISTS auth_flow_states (id TEXT PRIMARY KEY NOT NULL, "
               "user_id TEXT NOT NULL, auth_code TEXT NOT NULL UNIQUE, code_challenge TEXT NOT NULL, "
               "method TEXT NOT NULL, created_at INTEGER NOT NULL, issued_at INTEGER);"
               "CREATE INDEX IF NOT EXISTS auth_flow_user_idx ON auth_flow_states (user_id);");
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
