// PeerFanout (see peer_fanout.h): the channel, the notifications and the listening thread.
#include "realtime/peer_fanout.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "db/postgres_connection.h"
#include "db/postgres_storage.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// How long one wait for notifications lasts before the loop checks again for stopping and for
// queued broadcasts.
constexpr milliseconds kPollInterval{500};
// Reconnect delays double after each failure (250, 500, 1000 ... up to 10000 ms), and a successful
// listen resets them to 250.
constexpr milliseconds kFirstRetry{250};
constexpr milliseconds kLongestRetry{10000};
// Broadcasts kept for the peers while the connection is down; older ones are dropped beyond it.
constexpr size_t kMaxQueuedBroadcasts = 1000;

// One channel per schema, so servers on different schemas of a database never hear each other.
std::string channelOf(PgConnection& connection) {
  const auto rows = connection.query("SELECT 'quill_realtime_' || md5(current_schema())");
  return std::get<std::string>(rows.at(0).at(0));
}

// The current row of `change` read by its primary key, or nothing when it is gone.
std::optional<Row> currentRow(Storage& storage, const RowChange& change) {
  const TableDef& table = *change.table;
  const size_t key = table.columnIndex(table.primaryKey);
  // A row that lacks its key column yields nothing instead of a query.
  if (key >= change.row.size()) return std::nullopt;
  // Each lookup opens its own read transaction on the storage given to listen().
  const auto rows = storage.beginRead()->select(
      table,
      RowQuery{Predicate::leaf({table.primaryKey, CompareOp::Eq, {change.row[key]}}), {}, 1, 0});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

}  // namespace

PeerFanout::PeerFanout(std::string conninfo, std::string signingKey)
    : conninfo_(std::move(conninfo)), signingKey_(std::move(signingKey)), instance_(randomUuid()) {
  // This connection only names the channel and closes when the constructor returns.
  PgConnection connection(conninfo_);
  channel_ = channelOf(connection);
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("cannot create the realtime fan-out's event");
}

PeerFanout::~PeerFanout() {
  stopListening();
  ::close(wakeFd_);
}

void PeerFanout::announce(Transaction& engine, const std::vector<RowChange>& changes) {
  // The engine transaction handed to the hook must be a NotifyingTransaction. Any other kind
  // throws here, before the engine commits.
  auto* notifying = dynamic_cast<NotifyingTransaction*>(&engine);
  if (!notifying) throw std::logic_error("the realtime fan-out needs a PostgreSQL transaction");
  // Sends one signed notification per payload that encodeChanges returns. Because they are sent
  // inside the transaction, PostgreSQL delivers them only if it commits.
  for (const auto& payload : encodeChanges(instance_, nowMicros(), changes)) {
    notifying->notify(channel_, signMessage(payload, signingKey_));
  }
}

void PeerFanout::shareBroadcast(const std::string& topic, const json& body) {
  auto payload = encodeBroadcast(instance_, topic, body);
  if (!payload) return log("broadcast_not_shared", "too large for a notification");
  {
    std::lock_guard lock(mutex_);
    // Broadcasts are dropped before listen() has finished its first connection attempt or after
    // stopListening(). When the queue is full, the oldest broadcast is dropped.
    if (!started_ || stopping_) return;
    if (outgoing_.size() == kMaxQueuedBroadcasts) outgoing_.pop_front();
    outgoing_.push_back(signMessage(*payload, signingKey_));
  }
  // Adding 1 to the eventfd wakes the listening thread's wait, so the broadcast goes out without
  // waiting out the poll interval.
  const uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

void PeerFanout::listen(Storage& storage, Receivers receivers) {
  storage_ = &storage;
  receivers_ = std::move(receivers);
  thread_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  // Blocks until run() sets started_, which it does after the first connection attempt, whether
  // that attempt succeeded or failed.
  changed_.wait(lock, [this] { return started_; });
}

void PeerFanout::stopListening() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The notify ends a backoff wait and the eventfd write ends a notification wait, so the join
  // does not wait out either.
  changed_.notify_all();
  const uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

void PeerFanout::run() {
  milliseconds retry = kFirstRetry;
  bool lost = false;
  for (;;) {
    try {
      PgConnection connection(conninfo_);
      connection.listen(channel_);
      if (lost) log("fanout_reconnected", "listening again; changes made meanwhile were missed");
      lost = false;
      retry = kFirstRetry;
      {
        std::lock_guard lock(mutex_);
        started_ = true;
      }
      changed_.notify_all();
      serve(connection);
      // A lost connection reaches the catch instead of returning.
      return;  // stopping
    } catch (const std::exception& e) {
      {
        std::lock_guard lock(mutex_);
        started_ = true;
        // Setting started_ here too lets listen() return even when the first connection fails.
        if (stopping_) return;
      }
      changed_.notify_all();
      log("fanout_connection_lost",
          std::string(e.what()) + "; retrying in " + std::to_string(retry.count()) + " ms");
      lost = true;
      waitBeforeRetry(retry);
      retry = std::min(retry * 2, kLongestRetry);
    }
  }
}

void PeerFanout::serve(PgConnection& connection) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    uint64_t drained = 0;
    // The nonblocking eventfd is drained before sending, so a wake that arrives afterwards still
    // ends the next wait. With nothing to drain, the read fails and the failure is ignored.
    [[maybe_unused]] auto read = ::read(wakeFd_, &drained, sizeof drained);
    sendQueued(connection);
    for (const auto& payload : connection.awaitNotifications(kPollInterval, wakeFd_)) {
      deliver(payload);
    }
  }
}

void PeerFanout::sendQueued(PgConnection& connection) {
  std::deque<std::string> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping takes the whole queue under the lock and sends it without holding the lock, so
    // shareBroadcast never waits on the network.
    batch.swap(outgoing_);
  }
  for (const auto& payload : batch)
    connection.query("SELECT pg_notify($1, $2)", {channel_, payload});
}

void PeerFanout::deliver(const std::string& payload) {
  const auto verified = verifiedMessage(payload, signingKey_);
  if (!verified) return log("fanout_message_refused", "not signed with this server's secret");
  auto message = decodePeerMessage(*verified);
  // Messages that cannot be decoded, and this instance's own messages, are dropped without a log
  // entry.
  if (!message || message->instance == instance_) return;
  // Errors from resolve or from the receivers are logged rather than thrown, so the listening
  // thread keeps serving.
  try {
    if (message->kind == PeerMessage::Kind::Broadcast) {
      if (receivers_.broadcast) receivers_.broadcast(message->topic, message->body);
      return;
    }
    CommittedChanges committed = resolve(*message);
    if (receivers_.changes && !committed.changes.empty()) receivers_.changes(committed);
  } catch (const std::exception& e) {
    log("fanout_message_dropped", e.what());
  }
}

CommittedChanges PeerFanout::resolve(const PeerMessage& message) {
  CommittedChanges committed{message.commitMicros, {}};
  for (const auto& peer : message.changes) {
    // Full rows and deletes are used as sent. A key-only insert or update is replaced by the row
    // as read now.
    if (!peer.keyOnly || peer.change.type == ChangeType::Delete) {
      committed.changes.push_back(peer.change);
      continue;
    }
    // Too large to travel: the row as it is now (gone: a later delete follows).
    if (auto row = currentRow(*storage_, peer.change)) {
      committed.changes.push_back(RowChange{peer.change.table, peer.change.type, std::move(*row)});
    }
  }
  return committed;
}

void PeerFanout::waitBeforeRetry(milliseconds delay) {
  std::unique_lock lock(mutex_);
  // Returns early when stopListening() is called during the delay.
  changed_.wait_for(lock, delay, [this] { return stopping_; });
}

void PeerFanout::log(const std::string& event, const std::string& detail) {
  if (!receivers_.log) return;
  // The replace handler keeps dump() from throwing on invalid UTF-8 in a detail.
  receivers_.log(json{{"level", "warn"}, {"event", event}, {"detail", detail}}.dump(
      -1, ' ', false, json::error_handler_t::replace));
}

}  // namespace quill::server
