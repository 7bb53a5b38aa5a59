// The stores and the DDL over SQL (see sql_transaction.h). Table statements are built from
// registry names; account statements are fixed texts with "?" placeholders.
#include "db/sql_transaction.h"

#include "db/record_values.h"

namespace quill::server {
namespace {

// The column order here is the order of values in insertFlowState and of the fields flowWhere
// reads by index, so all three must change together.
constexpr std::string_view kFlowColumns =
    "id, user_id, auth_code, code_challenge, method, created_at, issued_at";

// The account tables and their indexes. Column types are marks the engine's types replace:
// {int} integers, {key} text that is compared (ids, e-mails, hashes looked up), {text} text that
// never is.
constexpr std::string_view kAccountTables =
    "CREATE TABLE IF NOT EXISTS auth_users (id {key} PRIMARY KEY NOT NULL, "
    "email {key} NOT NULL UNIQUE, password_hash {text} NOT NULL, email_confirmed_at {int}, "
    "confirmation_sent_at {int}, last_sign_in_at {int}, "
    "confirmation_token_hash {key} NOT NULL DEFAULT '', user_metadata {text} NOT NULL, "
    "created_at {int} NOT NULL, updated_at {int} NOT NULL);"
    "CREATE TABLE IF NOT EXISTS auth_sessions (id {key} PRIMARY KEY NOT NULL, "
    "user_id {key} NOT NULL, created_at {int} NOT NULL);"
    "CREATE INDEX IF NOT EXISTS auth_sessions_user_idx ON auth_sessions (user_id);"
    "CREATE TABLE IF NOT EXISTS auth_refresh_tokens (token_hash {key} PRIMARY KEY NOT NULL, "
    "session_id {key} NOT NULL, user_id {key} NOT NULL, used {int} NOT NULL, "
    "created_at {int} NOT NULL);"
    "CREATE INDEX IF NOT EXISTS auth_refresh_session_idx ON auth_refresh_tokens (session_id);"
    "CREATE TABLE IF NOT EXISTS auth_flow_states (id {key} PRIMARY KEY NOT NULL, "
    "user_id {key} NOT NULL, auth_code {key} NOT NULL UNIQUE, code_challenge {text} NOT NULL, "
    "method {text} NOT NULL, created_at {int} NOT NULL, issued_at {int});"
    "CREATE INDEX IF NOT EXISTS auth_flow_user_idx ON auth_flow_states (user_id);";

}  // namespace

// WHERE is always written because predicate() always yields an expression, with an empty And
// becoming true. Ordering and the LIMIT/OFFSET window follow, and the window's values are bound
// last.
std::vector<Row> SqlTransaction::select(const TableDef& table, const RowQuery& query) {
  SqlText statement(engine_);
  statement << "SELECT ";
  statement.columnList(table) << " FROM ";
  statement.identifier(table.storageName) << " WHERE ";
  statement.predicate(query.where).orderBy(query.order).window(query.limit, query.offset);
  return execute(statement);
}

int64_t SqlTransaction::count(const TableDef& table, const Predicate& where) {
  SqlText statement(engine_);
  statement << "SELECT count(*) FROM ";
  statement.identifier(table.storageName) << " WHERE ";
  statement.predicate(where);
  // count(*) yields one row with one value; value_or(0) covers the case where optionalInt gives no
  // integer.
  return optionalInt(execute(statement).at(0).at(0)).value_or(0);
}

// Values are bound in registry column order, matching columnList; a row shorter than the columns
// leaves the trailing ones NULL, e.g. a 3-value row on a 5-column table stores NULL in the last
// two.
void SqlTransaction::insert(const TableDef& table, const Row& row) {
  SqlText statement(engine_);
  statement << "INSERT INTO ";
  statement.identifier(table.storageName) << " (";
  statement.columnList(table) << ") VALUES (";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (i) statement << ", ";
    statement.value(i < row.size() ? row[i] : SqlValue{});
  }
  execute(statement << ")");
}

std::vector<Row> SqlTransaction::update(const TableDef& table, const Predicate& where,
                                        const Assignments& changes) {
  // With nothing to change, no UPDATE is run; the matching rows are read instead, unordered and
  // unlimited, so callers still get the rows as they stand.
  if (changes.empty()) return select(table, RowQuery{where, {}, std::nullopt, 0});
  SqlText statement(engine_);
  statement << "UPDATE ";
  statement.identifier(table.storageName) << " SET ";
  for (size_t i = 0; i < changes.size(); ++i) {
    if (i) statement << ", ";
    statement.identifier(changes[i].first) << " = ";
    statement.value(changes[i].second);
  }
  statement << " WHERE ";
  // RETURNING lists every registry column, so updated rows come back in the same layout as
  // select() rows.
  statement.predicate(where) << " RETURNING ";
  return execute(statement.columnList(table));
}

std::vector<Row> SqlTransaction::remove(const TableDef& table, const Predicate& where) {
  SqlText statement(engine_);
  statement << "DELETE FROM ";
  statement.identifier(table.storageName) << " WHERE ";
  // The deleted rows are returned with their values before removal, in registry column order.
  statement.predicate(where) << " RETURNING ";
  return execute(statement.columnList(table));
}

std::optional<UserRecord> SqlTransaction::userByEmail(const std::string& email) {
  return userWhere("email = ?", email);
}

std::optional<UserRecord> SqlTransaction::userById(const std::string& id) {
  return userWhere("id = ?", id);
}

std::optional<UserRecord> SqlTransaction::userByConfirmationToken(const std::string& tokenHash) {
  // An empty hash returns nothing without a query, because the column defaults to '' and would
  // otherwise match every user with no pending token.
  if (tokenHash.empty()) return std::nullopt;
  return userWhere("confirmation_token_hash = ?", tokenHash);
}

void SqlTransaction::insertUser(const UserRecord& u) {
  // The ten values are bound in the order kUserColumns names the columns, so that list and this
  // one must agree.
  run(std::string("INSERT INTO auth_users (") + kUserColumns +
          ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {u.id, u.email, u.passwordHash, fromOptional(u.emailConfirmedAt),
       fromOptional(u.confirmationSentAt), fromOptional(u.lastSignInAt), u.confirmationTokenHash,
       u.userMetadata, u.createdAt, u.updatedAt});
}

void SqlTransaction::updateUser(const UserRecord& u) {
  // Rewrites every column except id from the record, so a caller changing one field must pass the
  // full current record; id is bound last for the WHERE.
  run("UPDATE auth_users SET email = ?, password_hash = ?, email_confirmed_at = ?, "
      "confirmation_sent_at = ?, last_sign_in_at = ?, confirmation_token_hash = ?, "
      "user_metadata = ?, created_at = ?, updated_at = ? WHERE id = ?",
      {u.email, u.passwordHash, fromOptional(u.emailConfirmedAt),
       fromOptional(u.confirmationSentAt), fromOptional(u.lastSignInAt), u.confirmationTokenHash,
       u.userMetadata, u.createdAt, u.updatedAt, u.id});
}

void SqlTransaction::insertSession(const std::string& sessionId, const std::string& userId,
                                   int64_t createdAt) {
  run("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)",
      {sessionId, userId, createdAt});
}

bool SqlTransaction::sessionExists(const std::string& sessionId) {
  // Any returned row means the session exists; the selected constant carries no data.
  return !run("SELECT 1 FROM auth_sessions WHERE id = ?", {sessionId}).empty();
}

void SqlTransaction::deleteSession(const std::string& sessionId) {
  // The session's refresh tokens are removed first, so no token is left naming a removed session.
  run("DELETE FROM auth_refresh_tokens WHERE session_id = ?", {sessionId});
  run("DELETE FROM auth_sessions WHERE id = ?", {sessionId});
}

void SqlTransaction::deleteUserSessions(const std::string& userId,
                                        const std::optional<std::string>& keep) {
  // Without a session to keep, a string is compared rather than NULL, because <> NULL never holds
  // and would delete nothing.
  const SqlValue kept = keep ? SqlValue{*keep} : SqlValue{std::string()};
  run("DELETE FROM auth_refresh_tokens WHERE user_id = ? AND session_id <> ?", {userId, kept});
  run("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?", {userId, kept});
}

void SqlTransaction::insertRefreshToken(const RefreshTokenRecord& t) {
  // used is stored as the integer 1 or 0.
  run("INSERT INTO auth_refresh_tokens (token_hash, session_id, user_id, used, created_at) "
      "VALUES (?, ?, ?, ?, ?)",
      {t.tokenHash, t.sessionId, t.userId, int64_t{t.used ? 1 : 0}, t.createdAt});
}

std::optional<RefreshTokenRecord> SqlTransaction::refreshToken(const std::string& tokenHash) {
  const auto rows = run("SELECT token_hash, session_id, user_id, used, created_at "
                        "FROM auth_refresh_tokens WHERE token_hash = ?",
                        {tokenHash});
  if (rows.empty()) return std::nullopt;
  const Row& r = rows.front();
  // used reads as true for any nonzero value; a created_at that optionalInt cannot read becomes 0.
  return RefreshTokenRecord{text(r[0]), text(r[1]), text(r[2]), optionalInt(r[3]).value_or(0) != 0,
                            optionalInt(r[4]).value_or(0)};
}

void SqlTransaction::markRefreshTokenUsed(const std::string& tokenHash) {
  run("UPDATE auth_refresh_tokens SET used = 1 WHERE token_hash = ?", {tokenHash});
}

void SqlTransaction::insertFlowState(const FlowState& f) {
  run("INSERT INTO auth_flow_states (" + std::string(kFlowColumns) +
          ") VALUES (?, ?, ?, ?, ?, ?, ?)",
      {f.id, f.userId, f.authCode, f.codeChallenge, f.method, f.createdAt,
       fromOptional(f.issuedAt)});
}

std::optional<FlowState> SqlTransaction::latestFlowStateOfUser(const std::string& userId) {
  // The condition text carries its own ORDER BY and LIMIT after the WHERE, so only the newest flow
  // by created_at is returned.
  return flowWhere("user_id = ? ORDER BY created_at DESC LIMIT 1", userId);
}

std::optional<FlowState> SqlTransaction::flowStateByAuthCode(const std::string& authCode) {
  // auth_code is UNIQUE in auth_flow_states, so at most one row matches.
  return flowWhere("auth_code = ?", authCode);
}

void SqlTransaction::markFlowStateIssued(const std::string& id, int64_t issuedAt) {
  run("UPDATE auth_flow_states SET issued_at = ? WHERE id = ?", {issuedAt, id});
}

void SqlTransaction::deleteFlowState(const std::string& id) {
  run("DELETE FROM auth_flow_states WHERE id = ?", {id});
}

// Rows that name the user are removed before the user row itself: refresh tokens, sessions and
// flow states, then auth_users.
void SqlTransaction::deleteUser(const std::string& userId) {
  run("DELETE FROM auth_refresh_tokens WHERE user_id = ?", {userId});
  run("DELETE FROM auth_sessions WHERE user_id = ?", {userId});
  run("DELETE FROM auth_flow_states WHERE user_id = ?", {userId});
  run("DELETE FROM auth_users WHERE id = ?", {userId});
}

// Binds values to the "?" placeholders of fixed text, numbering them for PostgreSQL; throws
// std::logic_error when the counts differ.
std::vector<Row> SqlTransaction::run(std::string_view sql, std::vector<SqlValue> values) {
  return execute(SqlText(engine_, sql, std::move(values)));
}

// The condition must hold exactly one "?", which is bound to value; only the first returned row is
// used.
std::optional<UserRecord> SqlTransaction::userWhere(std::string_view condition,
                                                    const std::string& value) {
  const auto rows = run(std::string("SELECT ") + kUserColumns + " FROM auth_users WHERE " +
                            std::string(condition),
                        {value});
  if (rows.empty()) return std::nullopt;
  return userFromRow(rows.front());
}

std::optional<FlowState> SqlTransaction::flowWhere(std::string_view condition,
                                                   const std::string& value) {
  const auto rows = run("SELECT " + std::string(kFlowColumns) + " FROM auth_flow_states WHERE " +
                            std::string(condition),
                        {value});
  if (rows.empty()) return std::nullopt;
  const Row& r = rows.front();
  // Fields follow kFlowColumns: index 5 is created_at, read as 0 when absent, and index 6 is
  // issued_at, kept optional because it is written only by markFlowStateIssued.
  return FlowState{text(r[0]),       text(r[1]), text(r[2]),
                   text(r[3]),       text(r[4]), optionalInt(r[5]).value_or(0),
                   optionalInt(r[6])};
}

int SqlSchemaEditor::recordedVersion() {
  // The version table is created first when absent, so on a new database MAX over no rows is NULL
  // and COALESCE turns it into version 0.
  const SqlTypes& types = sqlTypes(engine_);
  script("CREATE TABLE IF NOT EXISTS schema_migrations (version " + std::string(types.integer) +
         " PRIMARY KEY NOT NULL, name " + std::string(types.plainText) + " NOT NULL, applied_at " +
         std::string(types.integer) + " NOT NULL)");
  const auto rows =
      execute(SqlText(engine_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}));
  return static_cast<int>(std::get<int64_t>(rows.at(0).at(0)));
}

void SqlSchemaEditor::recordVersion(int version, const std::string& name, int64_t appliedAtMicros) {
  // version is the primary key, so recording the same version twice fails as a taken key.
  execute(SqlText(engine_,
                  "INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                  {int64_t{version}, name, appliedAtMicros}));
}

void SqlSchemaEditor::createTable(const TableDef& table,
                                  const std::vector<const ColumnDef*>& columns) {
  // Only the passed columns are created, each with its engine type; the primary-key column alone
  // gets PRIMARY KEY NOT NULL, and IF NOT EXISTS leaves an existing table untouched.
  std::string list;
  for (const auto* c : columns) {
    list += (list.empty() ? "" : ", ") + sqlIdentifier(c->name) + " " +
            std::string(sqlColumnType(engine_, c->type)) +
            (c->name == table.primaryKey ? " PRIMARY KEY NOT NULL" : "");
  }
  script("CREATE TABLE IF NOT EXISTS " + sqlIdentifier(table.storageName) + " (" + list + ")");
}

void SqlSchemaEditor::createOwnerIndex(const TableDef& table) {
  // The index is named after the storage name plus _owner_idx, e.g. notes_owner_idx for notes, so
  // a second run finds it and skips it.
  script("CREATE INDEX IF NOT EXISTS " + sqlIdentifier(table.storageName + "_owner_idx") + " ON " +
         sqlIdentifier(table.storageName) + " (" + sqlIdentifier(table.ownerColumn) + ")");
}

void SqlSchemaEditor::createAccountTables() {
  const SqlTypes& types = sqlTypes(engine_);
  std::string ddl(kAccountTables);
  // Each mark is replaced by the engine's type: on PostgreSQL {int} becomes bigint and {key} text
  // COLLATE "C"; on SQLite they become INTEGER and TEXT.
  for (const auto& [mark, type] :
       {std::pair{"{int}", types.integer}, std::pair{"{key}", types.text},
        std::pair{"{text}", types.plainText}}) {
    for (size_t at = ddl.find(mark); at != std::string::npos; at = ddl.find(mark, at)) {
      ddl.replace(at, std::string_view(mark).size(), type);
      // The search resumes after the inserted type, so replacement text is never scanned again.
      at += type.size();
    }
  }
  // All the statements go to script() in one call, since script() accepts several at once.
  script(ddl);
}

}  // namespace quill::server
