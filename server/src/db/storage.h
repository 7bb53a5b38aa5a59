// The storage interface of the server: typed values, an engine-neutral row query (a predicate
// tree, ordering, window) and the two stores a transaction offers (table rows, accounts).
// Engines (SQLite now, PostgreSQL later) implement it; handlers never see SQL. A Transaction
// belongs to the worker thread that began it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/schema.h"

namespace quill::server {

// NULL, integer (also booleans as 0/1), real, or text (also JSON text and canonical timestamps).
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;
using Row = std::vector<SqlValue>;  // one value per column, in TableDef::columns order
using Assignments = std::vector<std::pair<std::string, SqlValue>>;

enum class CompareOp { Eq, Neq, Gt, Gte, Lt, Lte, Like, ILike, In, IsNull, IsTrue, IsFalse };

// The SQL operator of a plain comparison (Eq..Lte); empty for the other operators.
inline std::string_view comparisonOperator(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "=";
    case CompareOp::Neq: return "<>";
    case CompareOp::Gt: return ">";
    case CompareOp::Gte: return ">=";
    case CompareOp::Lt: return "<";
    case CompareOp::Lte: return "<=";
    default: return "";
  }
}

struct Condition {
  std::string column;  // checked against the registry before it reaches storage
  CompareOp op = CompareOp::Eq;
  std::vector<SqlValue> values;  // one value, or the list for In; none for Is*
};

// A predicate tree: a condition, AND/OR of children (empty AND is true, empty OR is false), or
// InSelect: `condition.column` IN (SELECT selectColumn FROM selectTable WHERE children[0]), where
// the inner predicate names columns of selectTable (a storage table of the registry).
struct Predicate {
  enum class Kind { Condition, And, Or, InSelect };
  Kind kind = Kind::And;
  bool negated = false;
  Condition condition;
  std::vector<Predicate> children;
  std::string selectTable;   // InSelect only
  std::string selectColumn;  // InSelect only

  static Predicate leaf(Condition c) {
    Predicate p;
    p.kind = Kind::Condition;
    p.condition = std::move(c);
    return p;
  }
  static Predicate all(std::vector<Predicate> children) {
    Predicate p;
    p.kind = Kind::And;
    p.children = std::move(children);
    return p;
  }
  static Predicate any(std::vector<Predicate> children) {
    Predicate p;
    p.kind = Kind::Or;
    p.children = std::move(children);
    return p;
  }
  static Predicate inSelect(std::string column, std::string table, std::string tableColumn,
                            Predicate where) {
    Predicate p;
    p.kind = Kind::InSelect;
    p.condition.column = std::move(column);
    p.selectTable = std::move(table);
    p.selectColumn = std::move(tableColumn);
    p.children.push_back(std::move(where));
    return p;
  }
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  bool nullsFirst = false;  // the REST layer fills PostgreSQL's default when not given
};

struct RowQuery {
  Predicate where;
  std::vector<OrderTerm> order;
  std::optional<int64_t> limit;
  int64_t offset = 0;
};

// A failure the REST or auth layer maps to a client error; anything else is a server fault.
struct StorageError : std::runtime_error {
  enum class Kind { UniqueViolation, Other };
  StorageError(Kind k, const std::string& message) : std::runtime_error(message), kind(k) {}
  Kind kind;
};

class TableStore {
 public:
  virtual ~TableStore() = default;
  virtual std::vector<Row> select(const TableDef& table, const RowQuery& query) = 0;
  virtual int64_t count(const TableDef& table, const Predicate& where) = 0;
  // Inserts a full row; throws StorageError(UniqueViolation) when the key is taken.
  virtual void insert(const TableDef& table, const Row& row) = 0;
  // Returns the changed rows as they are after the update.
  virtual std::vector<Row> update(const TableDef& table, const Predicate& where,
                                  const Assignments& changes) = 0;
  // Returns the removed rows.
  virtual std::vector<Row> remove(const TableDef& table, const Predicate& where) = 0;
};

struct UserRecord {
  std::string id;
  std::string email;  // lower case, unique
  std::string passwordHash;
  std::optional<int64_t> emailConfirmedAt;  // microseconds since the epoch
  std::optional<int64_t> confirmationSentAt;
  std::optional<int64_t> lastSignInAt;
  std::string confirmationTokenHash;  // empty when no confirmation is pending
  std::string userMetadata = "{}";    // JSON object text
  int64_t createdAt = 0;
  int64_t updatedAt = 0;
};

struct RefreshTokenRecord {
  std::string tokenHash;  // SHA-256 of the token; the token itself is never stored
  std::string sessionId;
  std::string userId;
  bool used = false;
  int64_t createdAt = 0;
};

// A PKCE flow begun at sign-up: the code is handed out once the e-mail link is opened and
// exchanged once, with the verifier whose challenge is stored here.
struct FlowState {
  std::string id;
  std::string userId;
  std::string authCode;
  std::string codeChallenge;
  std::string method;  // "s256" or "plain"
  int64_t createdAt = 0;
  std::optional<int64_t> issuedAt;  // when the confirmation link handed out the code
};

class AccountStore {
 public:
  virtual ~AccountStore() = default;
  virtual std::optional<UserRecord> userByEmail(const std::string& email) = 0;
  virtual std::optional<UserRecord> userById(const std::string& id) = 0;
  virtual std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) = 0;
  // Throws StorageError(UniqueViolation) when the e-mail is taken.
  virtual void insertUser(const UserRecord& user) = 0;
  virtual void updateUser(const UserRecord& user) = 0;
  virtual void insertSession(const std::string& sessionId, const std::string& userId,
                             int64_t createdAt) = 0;
  virtual bool sessionExists(const std::string& sessionId) = 0;
  // Deletes the session and its refresh tokens.
  virtual void deleteSession(const std::string& sessionId) = 0;
  // Deletes every session of the user except `keep` (when given), with their refresh tokens.
  virtual void deleteUserSessions(const std::string& userId,
                                  const std::optional<std::string>& keep) = 0;
  virtual void insertRefreshToken(const RefreshTokenRecord& token) = 0;
  virtual std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) = 0;
  virtual void markRefreshTokenUsed(const std::string& tokenHash) = 0;
  virtual void insertFlowState(const FlowState& flow) = 0;
  virtual std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) = 0;
  virtual std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) = 0;
  virtual void markFlowStateIssued(const std::string& id, int64_t issuedAt) = 0;
  virtual void deleteFlowState(const std::string& id) = 0;
  // Deletes the account with its sessions, refresh tokens and PKCE flows.
  virtual void deleteUser(const std::string& userId) = 0;
};

// One unit of work. Destroying it without commit() rolls everything back.
class Transaction : public TableStore, public AccountStore {
 public:
  virtual void commit() = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Starts a write transaction; blocks while another one is open.
  virtual std::unique_ptr<Transaction> begin() = 0;
  // Starts a transaction that only reads (writing through it fails); engines may run it beside
  // other transactions. It sees every transaction committed before it began.
  virtual std::unique_ptr<Transaction> beginRead() { return begin(); }
};

}  // namespace quill::server

namespace quill::server {

// A full row for `table` from named values; columns not named are NULL.
inline Row makeRow(const TableDef& table, const Assignments& values) {
  Row row(table.columns.size());
  for (const auto& [name, value] : values) {
    const size_t index = table.columnIndex(name);
    if (index < row.size()) row[index] = value;
  }
  return row;
}

}  // namespace quill::server
