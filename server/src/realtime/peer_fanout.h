// PeerFanout: realtime between server instances that share one PostgreSQL schema. Each
// transaction that changed rows announces them with pg_notify inside the transaction (so they
// travel exactly when the rows commit, never on rollback); broadcasts go out on the same channel.
// A dedicated libpq connection on its own thread LISTENs (reconnecting with backoff when it
// drops), skips its own instance's messages and unsigned ones, and hands the others to the
// receivers. announce()
// runs on committing request threads, shareBroadcast() on any thread; receivers run on the
// listening thread.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/storage.h"
#include "realtime/change_feed.h"
#include "realtime/peer_message.h"

namespace quill::server {

class PgConnection;

class PeerFanout {
 public:
  using LogLine = std::function<void(const std::string&)>;
  struct Receivers {
    std::function<void(const CommittedChanges&)> changes;  // as committed by another instance
    std::function<void(const std::string& topic, const nlohmann::json& body)> broadcast;
    LogLine log;  // connection lost / back
  };

  // Learns the schema's channel over `conninfo`; throws std::runtime_error when it cannot.
  // `signingKey` (the JWT secret every instance shares) signs and checks every message.
  PeerFanout(std::string conninfo, std::string signingKey);
  ~PeerFanout();  // stops listening
  PeerFanout(const PeerFanout&) = delete;
  PeerFanout& operator=(const PeerFanout&) = delete;

  // ObservedStorage's BeforeCommit hook: queues the notifications on `engine`, a PostgreSQL
  // transaction; throws (so the transaction rolls back) when they cannot be queued.
  void announce(Transaction& engine, const std::vector<RowChange>& changes);
  // Queues a broadcast for the other instances and returns at once; one too large for a
  // notification stays on this instance (logged).
  void shareBroadcast(const std::string& topic, const nlohmann::json& body);

  // Starts the listening thread and waits until it listens (or its first attempt failed).
  // `storage` reads the rows of changes that arrived as a key only; it must outlive listening.
  void listen(Storage& storage, Receivers receivers);
  // Stops the listening thread (broadcasts still queued are dropped).
  void stopListening();

 private:
  void run();
  void serve(PgConnection& connection);
  void sendQueued(PgConnection& connection);
  void deliver(const std::string& payload);
  CommittedChanges resolve(const PeerMessage& message);
  void waitBeforeRetry(std::chrono::milliseconds delay);
  void log(const std::string& event, const std::string& detail);

  const std::string conninfo_;
  const std::string signingKey_;
  const std::string instance_;
  std::string channel_;
  Storage* storage_ = nullptr;
  Receivers receivers_;
  int wakeFd_ = -1;  // eventfd: a broadcast is queued, or stop
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> outgoing_;
  bool stopping_ = false;
  bool started_ = false;  // the first connection attempt has ended
};

}  // namespace quill::server
