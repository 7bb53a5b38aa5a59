// PostgreSQL engine (see postgres_storage.h). Values are stored as the SQLite engine stores
// them (integers and booleans as bigint, everything else as text in the "C" collation), so
// both engines compare and order alike. SQL text holds registry names and $n placeholders only.
#include "db/postgres_storage.h"

#include <condition_variable>
#include <mutex>

#include "db/migrations.h"
#include "db/postgres_connection.h"
#include "db/postgres_sql.h"
#include "db/record_values.h"

namespace quill::server {
namespace {

std::string_view pgType(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
    case ColumnType::Boolean: return "bigint";
    default: return "text COLLATE \"C\"";
  }
}

std::vector<SqlValue> userValues(const UserRecord& u) {
  return {u.id,
          u.email,
          u.passwordHash,
          fromOptional(u.emailConfirmedAt),
          fromOptional(u.confirmationSentAt),
          fromOptional(u.lastSignInAt),
          u.confirmationTokenHash,
          u.userMetadata,
          u.createdAt,
          u.updatedAt};
}

// Makes every transaction of this schema wait for the previous one to end.
constexpr const char* kSerialize = "SELECT pg_advisory_xact_lock(hashtext(current_schema()))";

// Connections kept open for reuse; at most `size` exist, begin() waits for a free one.
class ConnectionPool {
 public:
  ConnectionPool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size) {}

  std::unique_ptr<PgConnection> acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
    if (idle_.empty()) {
      ++open_;
      lock.unlock();
      try {
        return std::make_unique<PgConnection>(conninfo_);
      } catch (...) {
        release(nullptr);
        throw;
      }
    }
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }

  // Takes a connection back (nullptr: it was lost, its slot is free again).
  void release(std::unique_ptr<PgConnection> connection) {
    const bool reusable = connection && connection->ensureHealthy();
    {
      std::lock_guard lock(mutex_);
      if (reusable) {
        idle_.push_back(std::move(connection));
      } else {
        --open_;
      }
    }
    freed_.notify_one();
  }

 private:
  std::string conninfo_;
  int size_;
  int open_ = 0;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

class PostgresTransaction : public Transaction, public NotifyingTransaction {
 public:
  PostgresTransaction(ConnectionPool& pool, std::unique_ptr<PgConnection> connection)
      : pool_(pool), db_(std::move(connection)) {
    try {
      db_->script("BEGIN");
      db_->query(kSerialize);
    } catch (...) {
      pool_.release(nullptr);  // the destructor does not run for a failed constructor
      throw;
    }
  }
  ~PostgresTransaction() override {
    if (!done_) {
      try {
        db_->script("ROLLBACK");
      } catch (const std::exception&) {
        db_.reset();  // a connection that cannot roll back is not reused
      }
    }
    pool_.release(std::move(db_));
  }

  void commit() override {
    db_->script("COMMIT");
    done_ = true;
  }

  void notify(const std::string& channel, const std::string& payload) override {
    db_->query("SELECT pg_notify($1, $2)", {channel, payload});
  }

  std::vector<Row> select(const TableDef& table, const RowQuery& query) override {
    PgParams params;
    std::string sql = "SELECT " + pgColumnList(table) + " FROM " + pgIdentifier(table.storageName) +
                      " WHERE " + pgPredicate(query.where, params) + pgOrderClause(query.order);
    sql += " LIMIT " + params.add(query.limit ? SqlValue{*query.limit} : SqlValue{});
    sql += " OFFSET " + params.add(query.offset);
    return db_->query(sql, params.values());
  }

  int64_t count(const TableDef& table, const Predicate& where) override {
    PgParams params;
    const auto rows = db_->query("SELECT count(*) FROM " + pgIdentifier(table.storageName) +
                                     " WHERE " + pgPredicate(where, params),
                                 params.values());
    return optionalInt(rows.at(0).at(0)).value_or(0);
  }

  void insert(const TableDef& table, const Row& row) override {
    PgParams params;
    std::string placeholders;
    for (const auto& value : row) placeholders += (placeholders.empty() ? "" : ", ") + params.add(value);
    db_->query("INSERT INTO " + pgIdentifier(table.storageName) + " (" + pgColumnList(table) +
                   ") VALUES (" + placeholders + ")",
               params.values());
  }

  std::vector<Row> update(const TableDef& table, const Predicate& where,
                          const Assignments& changes) override {
    if (changes.empty()) return select(table, RowQuery{where, {}, std::nullopt, 0});
    PgParams params;
    std::string sql = "UPDATE " + pgIdentifier(table.storageName) + " SET ";
    for (size_t i = 0; i < changes.size(); ++i) {
      sql += (i ? ", " : "") + pgIdentifier(changes[i].first) + " = " + params.add(changes[i].second);
    }
    sql += " WHERE " + pgPredicate(where, params) + " RETURNING " + pgColumnList(table);
    return db_->query(sql, params.values());
  }

  std::vector<Row> remove(const TableDef& table, const Predicate& where) override {
    PgParams params;
    return db_->query("DELETE FROM " + pgIdentifier(table.storageName) + " WHERE " +
                          pgPredicate(where, params) + " RETURNING " + pgColumnList(table),
                      params.values());
  }

  std::optional<UserRecord> userByEmail(const std::string& email) override {
    return userWhere("email = $1", email);
  }
  std::optional<UserRecord> userById(const std::string& id) override {
    return userWhere("id = $1", id);
  }
  std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) override {
    if (tokenHash.empty()) return std::nullopt;
    return userWhere("confirmation_token_hash = $1", tokenHash);
  }

  void insertUser(const UserRecord& u) override {
    db_->query(std::string("INSERT INTO auth_users (") + kUserColumns +
                   ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
               userValues(u));
  }

  void updateUser(const UserRecord& u) override {
    db_->query("UPDATE auth_users SET email = $2, password_hash = $3, email_confirmed_at = $4, "
               "confirmation_sent_at = $5, last_sign_in_at = $6, confirmation_token_hash = $7, "
               "user_metadata = $8, created_at = $9, updated_at = $10 WHERE id = $1",
               userValues(u));
  }

  void insertSession(const std::string& sessionId, const std::string& userId,
                     int64_t createdAt) override {
    db_->query("INSERT INTO auth_sessions (id, user_id, created_at) VALUES ($1, $2, $3)",
               {sessionId, userId, createdAt});
  }

  bool sessionExists(const std::string& sessionId) override {
    return !db_->query("SELECT 1 FROM auth_sessions WHERE id = $1", {sessionId}).empty();
  }

  void deleteSession(const std::string& sessionId) override {
    db_->query("DELETE FROM auth_refresh_tokens WHERE session_id = $1", {sessionId});
    db_->query("DELETE FROM auth_sessions WHERE id = $1", {sessionId});
  }

  void deleteUserSessions(const std::string& userId,
                          const std::optional<std::string>& keep) override {
    const SqlValue kept = keep ? SqlValue{*keep} : SqlValue{std::string()};
    db_->query("DELETE FROM auth_refresh_tokens WHERE user_id = $1 AND session_id <> $2",
               {userId, kept});
    db_->query("DELETE FROM auth_sessions WHERE user_id = $1 AND id <> $2", {userId, kept});
  }

  void insertRefreshToken(const RefreshTokenRecord& t) override {
    db_->query("INSERT INTO auth_refresh_tokens (token_hash, session_id, user_id, used, "
               "created_at) VALUES ($1, $2, $3, $4, $5)",
               {t.tokenHash, t.sessionId, t.userId, int64_t{t.used ? 1 : 0}, t.createdAt});
  }

  std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) override {
    const auto rows = db_->query("SELECT token_hash, session_id, user_id, used, created_at "
                                 "FROM auth_refresh_tokens WHERE token_hash = $1",
                                 {tokenHash});
    if (rows.empty()) return std::nullopt;
    const Row& r = rows.front();
    return RefreshTokenRecord{text(r[0]), text(r[1]), text(r[2]),
                              optionalInt(r[3]).value_or(0) != 0, optionalInt(r[4]).value_or(0)};
  }

  void markRefreshTokenUsed(const std::string& tokenHash) override {
    db_->query("UPDATE auth_refresh_tokens SET used = 1 WHERE token_hash = $1", {tokenHash});
  }

  void insertFlowState(const FlowState& f) override {
    db_->query("INSERT INTO auth_flow_states (id, user_id, auth_code, code_challenge, method, "
               "created_at, issued_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
               {f.id, f.userId, f.authCode, f.codeChallenge, f.method, f.createdAt,
                fromOptional(f.issuedAt)});
  }

  std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) override {
    return flowWhere("user_id = $1 ORDER BY created_at DESC LIMIT 1", userId);
  }

  std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) override {
    return flowWhere("auth_code = $1", authCode);
  }

  void markFlowStateIssued(const std::string& id, int64_t issuedAt) override {
    db_->query("UPDATE auth_flow_states SET issued_at = $2 WHERE id = $1", {id, issuedAt});
  }

  void deleteFlowState(const std::string& id) override {
    db_->query("DELETE FROM auth_flow_states WHERE id = $1", {id});
  }

  void deleteUser(const std::string& userId) override {
    db_->query("DELETE FROM auth_refresh_tokens WHERE user_id = $1", {userId});
    db_->query("DELETE FROM auth_sessions WHERE user_id = $1", {userId});
    db_->query("DELETE FROM auth_flow_states WHERE user_id = $1", {userId});
    db_->query("DELETE FROM auth_users WHERE id = $1", {userId});
  }

 private:
  std::optional<UserRecord> userWhere(const char* condition, const std::string& value) {
    const auto rows = db_->query(
        std::string("SELECT ") + kUserColumns + " FROM auth_users WHERE " + condition, {value});
    if (rows.empty()) return std::nullopt;
    return userFromRow(rows.front());
  }

  std::optional<FlowState> flowWhere(const char* condition, const std::string& value) {
    const auto rows = db_->query(std::string("SELECT id, user_id, auth_code, code_challenge, "
                                             "method, created_at, issued_at FROM "
                                             "auth_flow_states WHERE ") + condition,
                                 {value});
    if (rows.empty()) return std::nullopt;
    const Row& r = rows.front();
    return FlowState{text(r[0]), text(r[1]), text(r[2]), text(r[3]), text(r[4]),
                     optionalInt(r[5]).value_or(0), optionalInt(r[6])};
  }

  ConnectionPool& pool_;
  std::unique_ptr<PgConnection> db_;
  bool done_ = false;
};

// The schema steps' DDL (migrations.h) on one connection, inside the opening transaction.
class PostgresSchemaEditor : public SchemaEditor {
 public:
  explicit PostgresSchemaEditor(PgConnection& db) : db_(db) {}

  int recordedVersion() override {
    db_.script("CREATE TABLE IF NOT EXISTS schema_migrations (version bigint PRIMARY KEY NOT NULL, "
               "name text NOT NULL, applied_at bigint NOT NULL)");
    const auto rows = db_.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return static_cast<int>(std::get<int64_t>(rows.at(0).at(0)));
  }

  void recordVersion(int version, const std::string& name, int64_t appliedAtMicros) override {
    db_.query("INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, $2, $3)",
              {int64_t{version}, name, appliedAtMicros});
  }

  void createTable(const TableDef& table, const std::vector<const ColumnDef*>& columns) override {
    std::string list;
    for (const auto* c : columns) {
      list += (list.empty() ? "" : ", ") + pgIdentifier(c->name) + " " +
              std::string(pgType(c->type)) +
              (c->name == table.primaryKey ? " PRIMARY KEY NOT NULL" : "");
    }
    db_.script("CREATE TABLE IF NOT EXISTS " + pgIdentifier(table.storageName) + " (" + list + ")");
  }

  void addColumn(const TableDef& table, const ColumnDef& column) override {
    db_.script("ALTER TABLE " + pgIdentifier(table.storageName) + " ADD COLUMN IF NOT EXISTS " +
               pgIdentifier(column.name) + " " + std::string(pgType(column.type)));
  }

  void createOwnerIndex(const TableDef& table) override {
    db_.script("CREATE INDEX IF NOT EXISTS " + pgIdentifier(table.storageName + "_owner_idx") +
               " ON " + pgIdentifier(table.storageName) + " (" + pgIdentifier(table.ownerColumn) +
               ")");
  }

  void createAccountTables() override {
    db_.script(
        "CREATE TABLE IF NOT EXISTS auth_users (id text COLLATE \"C\" PRIMARY KEY NOT NULL, "
        "email text COLLATE \"C\" NOT NULL UNIQUE, password_hash text NOT NULL, "
        "email_confirmed_at bigint, confirmation_sent_at bigint, last_sign_in_at bigint, "
        "confirmation_token_hash text COLLATE \"C\" NOT NULL DEFAULT '', user_metadata text NOT NULL, "
        "created_at bigint NOT NULL, updated_at bigint NOT NULL);"
        "CREATE TABLE IF NOT EXISTS auth_sessions (id text COLLATE \"C\" PRIMARY KEY NOT NULL, "
        "user_id text COLLATE \"C\" NOT NULL, created_at bigint NOT NULL);"
        "CREATE INDEX IF NOT EXISTS auth_sessions_user_idx ON auth_sessions (user_id);"
        "CREATE TABLE IF NOT EXISTS auth_refresh_tokens (token_hash text COLLATE \"C\" PRIMARY KEY "
        "NOT NULL, session_id text COLLATE \"C\" NOT NULL, user_id text COLLATE \"C\" NOT NULL, "
        "used bigint NOT NULL, created_at bigint NOT NULL);"
        "CREATE INDEX IF NOT EXISTS auth_refresh_session_idx ON auth_refresh_tokens (session_id);"
        "CREATE TABLE IF NOT EXISTS auth_flow_states (id text COLLATE \"C\" PRIMARY KEY NOT NULL, "
        "user_id text COLLATE \"C\" NOT NULL, auth_code text COLLATE \"C\" NOT NULL UNIQUE, "
        "code_challenge text NOT NULL, method text NOT NULL, created_at bigint NOT NULL, "
        "issued_at bigint);"
        "CREATE INDEX IF NOT EXISTS auth_flow_user_idx ON auth_flow_states (user_id);");
  }

 private:
  PgConnection& db_;
};

class PostgresStorage : public Storage {
 public:
  PostgresStorage(const std::string& conninfo, int connections) : pool_(conninfo, connections) {
    auto db = pool_.acquire();
    try {
      db->script("BEGIN");
      db->query(kSerialize);
      PostgresSchemaEditor editor(*db);
      migrateSchema(editor);
      db->script("COMMIT");
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("cannot prepare the PostgreSQL database: ") + e.what());
    }
    pool_.release(std::move(db));
  }

  std::unique_ptr<Transaction> begin() override {
    return std::make_unique<PostgresTransaction>(pool_, pool_.acquire());
  }

 private:
  ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& conninfo, int connections) {
  return std::make_unique<PostgresStorage>(conninfo, std::max(1, connections));
}

}  // namespace quill::server
