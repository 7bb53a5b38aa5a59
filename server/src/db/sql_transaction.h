// The table and account stores, and the schema steps' DDL, written once over SQL for both
// engines (sql_text.h). An engine's transaction only begins, commits, rolls back and runs a
// statement; its schema editor runs scripts and adds columns. Used on the thread that owns
// the transaction.
#pragma once

#include <string>
#include <vector>

#include "db/migrations.h"
#include "db/sql_text.h"
#include "db/storage.h"

namespace quill::server {

class SqlTransaction : public Transaction {
 public:
  explicit SqlTransaction(SqlEngine engine) : engine_(engine) {}

  std::vector<Row> select(const TableDef& table, const RowQuery& query) override;
  int64_t count(const TableDef& table, const Predicate& where) override;
  void insert(const TableDef& table, const Row& row) override;
  std::vector<Row> update(const TableDef& table, const Predicate& where,
                          const Assignments& changes) override;
  std::vector<Row> remove(const TableDef& table, const Predicate& where) override;

  std::optional<UserRecord> userByEmail(const std::string& email) override;
  std::optional<UserRecord> userById(const std::string& id) override;
  std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) override;
  void insertUser(const UserRecord& user) override;
  void updateUser(const UserRecord& user) override;
  void insertSession(const std::string& sessionId, const std::string& userId,
                     int64_t createdAt) override;
  bool sessionExists(const std::string& sessionId) override;
  void deleteSession(const std::string& sessionId) override;
  void deleteUserSessions(const std::string& userId,
                          const std::optional<std::string>& keep) override;
  void insertRefreshToken(const RefreshTokenRecord& token) override;
  std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) override;
  void markRefreshTokenUsed(const std::string& tokenHash) override;
  void insertFlowState(const FlowState& flow) override;
  std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) override;
  std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) override;
  void markFlowStateIssued(const std::string& id, int64_t issuedAt) override;
  void deleteFlowState(const std::string& id) override;
  void deleteUser(const std::string& userId) override;

 protected:
  // Runs one statement with its bound values; returns its rows (none for commands). Throws
  // StorageError (UniqueViolation for a taken key).
  virtual std::vector<Row> execute(const SqlText& statement) = 0;

 private:
  // A fixed statement with "?" placeholders (see SqlText).
  std::vector<Row> run(std::string_view sql, std::vector<SqlValue> values);
  std::optional<UserRecord> userWhere(std::string_view condition, const std::string& value);
  std::optional<FlowState> flowWhere(std::string_view condition, const std::string& value);

  SqlEngine engine_;
};

class SqlSchemaEditor : public SchemaEditor {
 public:
  explicit SqlSchemaEditor(SqlEngine engine) : engine_(engine) {}

  int recordedVersion() override;
  void recordVersion(int version, const std::string& name, int64_t appliedAtMicros) override;
  void createTable(const TableDef& table, const std::vector<const ColumnDef*>& columns) override;
  void createOwnerIndex(const TableDef& table) override;
  void createAccountTables() override;

 protected:
  // Runs parameterless statements (several may be given at once); throws on failure.
  virtual void script(const std::string& sql) = 0;
  virtual std::vector<Row> execute(const SqlText& statement) = 0;
  SqlEngine engine() const { return engine_; }

 private:
  SqlEngine engine_;
};

}  // namespace quill::server
