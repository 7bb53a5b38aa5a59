// ObservedStorage (see observed_storage.h): the recording transaction.
#include "realtime/observed_storage.h"

#include "util/time.h"

namespace quill::server {
namespace {

class ObservedTransaction : public Transaction {
 public:
  ObservedTransaction(std::unique_ptr<Transaction> inner, ChangeFeed& feed)
      : inner_(std::move(inner)), feed_(feed) {}

  void commit() override {
    inner_->commit();
    CommittedChanges committed{nowMicros(), std::move(changes_)};
    changes_.clear();
    feed_.publish(committed);
  }

  std::vector<Row> select(const TableDef& table, const RowQuery& query) override {
    return inner_->select(table, query);
  }
  int64_t count(const TableDef& table, const Predicate& where) override {
    return inner_->count(table, where);
  }
  void insert(const TableDef& table, const Row& row) override {
    inner_->insert(table, row);
    record(table, ChangeType::Insert, {row});
  }
  std::vector<Row> update(const TableDef& table, const Predicate& where,
                          const Assignments& changes) override {
    auto rows = inner_->update(table, where, changes);
    record(table, ChangeType::Update, rows);
    return rows;
  }
  std::vector<Row> remove(const TableDef& table, const Predicate& where) override {
    auto rows = inner_->remove(table, where);
    record(table, ChangeType::Delete, rows);
    return rows;
  }

  std::optional<UserRecord> userByEmail(const std::string& email) override {
    return inner_->userByEmail(email);
  }
  std::optional<UserRecord> userById(const std::string& id) override {
    return inner_->userById(id);
  }
  std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) override {
    return inner_->userByConfirmationToken(tokenHash);
  }
  void insertUser(const UserRecord& user) override { inner_->insertUser(user); }
  void updateUser(const UserRecord& user) override { inner_->updateUser(user); }
  void insertSession(const std::string& sessionId, const std::string& userId,
                     int64_t createdAt) override {
    inner_->insertSession(sessionId, userId, createdAt);
  }
  bool sessionExists(const std::string& sessionId) override {
    return inner_->sessionExists(sessionId);
  }
  void deleteSession(const std::string& sessionId) override { inner_->deleteSession(sessionId); }
  void deleteUserSessions(const std::string& userId,
                          const std::optional<std::string>& keep) override {
    inner_->deleteUserSessions(userId, keep);
  }
  void insertRefreshToken(const RefreshTokenRecord& token) override {
    inner_->insertRefreshToken(token);
  }
  std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) override {
    return inner_->refreshToken(tokenHash);
  }
  void markRefreshTokenUsed(const std::string& tokenHash) override {
    inner_->markRefreshTokenUsed(tokenHash);
  }
  void insertFlowState(const FlowState& flow) override { inner_->insertFlowState(flow); }
  std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) override {
    return inner_->latestFlowStateOfUser(userId);
  }
  std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) override {
    return inner_->flowStateByAuthCode(authCode);
  }
  void markFlowStateIssued(const std::string& id, int64_t issuedAt) override {
    inner_->markFlowStateIssued(id, issuedAt);
  }
  void deleteFlowState(const std::string& id) override { inner_->deleteFlowState(id); }
  void deleteUser(const std::string& userId) override { inner_->deleteUser(userId); }

 private:
  // Changes name the registry's entry, which outlives any caller's copy of the definition.
  void record(const TableDef& table, ChangeType type, const std::vector<Row>& rows) {
    const TableDef* registered = findTable(table.name);
    if (!registered) return;
    for (const auto& row : rows) changes_.push_back(RowChange{registered, type, row});
  }

  std::unique_ptr<Transaction> inner_;
  ChangeFeed& feed_;
  std::vector<RowChange> changes_;
};

}  // namespace

ObservedStorage::ObservedStorage(std::unique_ptr<Storage> engine, ChangeFeed& feed)
    : engine_(std::move(engine)), feed_(feed) {}

std::unique_ptr<Transaction> ObservedStorage::begin() {
  return std::make_unique<ObservedTransaction>(engine_->begin(), feed_);
}

}  // namespace quill::server
