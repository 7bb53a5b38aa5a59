// ObservedStorage (see observed_storage.h): the recording transaction.
#include "realtime/observed_storage.h"

#include <optional>
#include <stdexcept>

#include "util/time.h"

namespace quill::server {
namespace {

// Wraps one engine transaction, records the rows changed through it and publishes them on commit.
// It holds the storage's hook by reference, so the ObservedStorage must outlive each transaction
// it begins.
class ObservedTransaction : public Transaction {
 public:
  ObservedTransaction(std::unique_ptr<Transaction> inner, ChangeFeed& feed,
                      const ObservedStorage::BeforeCommit& beforeCommit)
      : inner_(std::move(inner)), feed_(feed), beforeCommit_(beforeCommit) {}

  // Commits, releases the engine's transaction (its lock or connection), then publishes: a
  // listener may open storage transactions of its own. The place in the publication order is
  // taken while the lock is still held, so publications follow commit order.
  void commit() override {
    // The hook runs inside the engine's still-open transaction, so a throw here leaves the engine
    // uncommitted. Transactions with no recorded changes skip it.
    if (beforeCommit_ && !changes_.empty()) beforeCommit_(open(), changes_);
    open().commit();
    std::optional<uint64_t> place;
    // Reserving before the release ties the place to commit order. A transaction with no changes
    // reserves nothing and so never waits for a turn.
    if (!changes_.empty()) place = feed_.reserve();
    // Destroying the engine's transaction frees its lock or connection before any listener runs,
    // and makes open() throw from now on.
    inner_.reset();
    // commitMicros is read here, after the engine has committed.
    CommittedChanges committed{nowMicros(), std::move(changes_)};
    // Clearing after the move leaves the recorded list definitely empty.
    changes_.clear();
    // A listener's exception leaves publish and then this commit, even though the engine has
    // already committed.
    if (place) feed_.publish(*place, committed);
  }

  // Reads and the user, session, token and flow-state calls below only forward; only insert,
  // update and remove are recorded.
  std::vector<Row> select(const TableDef& table, const RowQuery& query) override {
    return open().select(table, query);
  }
  int64_t count(const TableDef& table, const Predicate& where) override {
    return open().count(table, where);
  }
  void insert(const TableDef& table, const Row& row) override {
    open().insert(table, row);
    // The recorded row is the caller's argument. It is recorded only after the engine accepted it,
    // so a failing insert records nothing.
    record(table, ChangeType::Insert, {row});
  }
  std::vector<Row> update(const TableDef& table, const Predicate& where,
                          const Assignments& changes) override {
    // Update and remove record the rows the engine returns, so a call that matches no row records
    // nothing.
    auto rows = open().update(table, where, changes);
    record(table, ChangeType::Update, rows);
    return rows;
  }
  std::vector<Row> remove(const TableDef& table, const Predicate& where) override {
    auto rows = open().remove(table, where);
    record(table, ChangeType::Delete, rows);
    return rows;
  }

  std::optional<UserRecord> userByEmail(const std::string& email) override {
    return open().userByEmail(email);
  }
  std::optional<UserRecord> userById(const std::string& id) override { return open().userById(id); }
  std::optional<UserRecord> userByConfirmationToken(const std::string& tokenHash) override {
    return open().userByConfirmationToken(tokenHash);
  }
  void insertUser(const UserRecord& user) override { open().insertUser(user); }
  void updateUser(const UserRecord& user) override { open().updateUser(user); }
  void insertSession(const std::string& sessionId, const std::string& userId,
                     int64_t createdAt) override {
    open().insertSession(sessionId, userId, createdAt);
  }
  bool sessionExists(const std::string& sessionId) override {
    return open().sessionExists(sessionId);
  }
  void deleteSession(const std::string& sessionId) override { open().deleteSession(sessionId); }
  void deleteUserSessions(const std::string& userId,
                          const std::optional<std::string>& keep) override {
    open().deleteUserSessions(userId, keep);
  }
  void insertRefreshToken(const RefreshTokenRecord& token) override {
    open().insertRefreshToken(token);
  }
  std::optional<RefreshTokenRecord> refreshToken(const std::string& tokenHash) override {
    return open().refreshToken(tokenHash);
  }
  void markRefreshTokenUsed(const std::string& tokenHash) override {
    open().markRefreshTokenUsed(tokenHash);
  }
  void insertFlowState(const FlowState& flow) override { open().insertFlowState(flow); }
  std::optional<FlowState> latestFlowStateOfUser(const std::string& userId) override {
    return open().latestFlowStateOfUser(userId);
  }
  std::optional<FlowState> flowStateByAuthCode(const std::string& authCode) override {
    return open().flowStateByAuthCode(authCode);
  }
  void markFlowStateIssued(const std::string& id, int64_t issuedAt) override {
    open().markFlowStateIssued(id, issuedAt);
  }
  void deleteFlowState(const std::string& id) override { open().deleteFlowState(id); }
  void deleteUser(const std::string& userId) override { open().deleteUser(userId); }

 private:
  // The engine's transaction; once committed, every call is a programming error.
  Transaction& open() {
    if (!inner_) throw std::logic_error("the transaction has been committed; begin a new one");
    return *inner_;
  }

  // Changes name the registry's entry, which outlives any caller's copy of the definition.
  void record(const TableDef& table, ChangeType type, const std::vector<Row>& rows) {
    // Tables not found in the registry are not recorded, so their changes never reach the feed.
    const TableDef* registered = findTable(table.name);
    if (!registered) return;
    for (const auto& row : rows) changes_.push_back(RowChange{registered, type, row});
  }

  std::unique_ptr<Transaction> inner_;
  ChangeFeed& feed_;
  const ObservedStorage::BeforeCommit& beforeCommit_;
  std::vector<RowChange> changes_;
};

}  // namespace

ObservedStorage::ObservedStorage(std::unique_ptr<Storage> engine, ChangeFeed& feed,
                                 BeforeCommit beforeCommit)
    : engine_(std::move(engine)), feed_(feed), beforeCommit_(std::move(beforeCommit)) {}

// Read transactions are wrapped too, so they refuse calls after commit and any write through them
// is recorded.
std::unique_ptr<Transaction> ObservedStorage::begin() {
  return std::make_unique<ObservedTransaction>(engine_->begin(), feed_, beforeCommit_);
}

std::unique_ptr<Transaction> ObservedStorage::beginRead() {
  return std::make_unique<ObservedTransaction>(engine_->beginRead(), feed_, beforeCommit_);
}

}  // namespace quill::server
