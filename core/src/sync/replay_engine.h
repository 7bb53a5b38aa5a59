// ReplayEngine sends queued changes to the backend, one engine for every entity type: stores
// register a ReplayPolicy instead of writing a replay loop. Rules kept here, once:
// - only the signed-in account's entries are sent, in queue order;
// - per-record order: once an entry of a record fails (or its record waits on a conflict
//   choice), the later entries of that record wait;
// - nothing is consumed while the backend cannot be reached or answers a transient error
//   (401, 408, 429, 5xx): the run stops and every entry stays as it was;
// - a permanent refusal raises retry_count; the fourth marks the entry "failed" with the toast
//   "Synchronisation échouée — Les modifications de "<name>" n'ont pas pu être sauvegardées.";
// - requests are idempotent (upserts keyed by id, a repeated creation never overwrites its
//   row, deletion times carried by the entry), and consecutive creations or updates of one
//   table go as one request.
// One run at a time; later runs wait their turn. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend_result.h"
#include "env/event_sink.h"
#include "quill/error.h"
#include "sync/conflicts.h"
#include "sync/replay_policy.h"
#include "sync/serial_gate.h"

namespace quill {

class BackendClient;

// Which entries a run sends.
struct ReplayScope {
  std::set<std::string> entityTypes;  // empty: every registered type
  std::string entityId;               // set: only this record's entries (of entityTypes)

  // Variadic rather than a braced list: g++ 12 rejects braced lists inside coroutines.
  template <class... Types>
  static ReplayScope ofTypes(Types... types) {
    ReplayScope scope;
    (scope.entityTypes.insert(std::string(types)), ...);
    return scope;
  }
  static ReplayScope ofRecord(const std::string& entityType, const std::string& entityId);
};

struct ReplayReport {
  int sent = 0;              // entries the backend took
  int refused = 0;           // entries refused this run (counted or not)
  bool interrupted = false;  // the backend could not be reached or answered a transient error
  // The outcome of each entry tried: the row the backend answered, or the error.
  std::map<int64_t, Result<json>> outcomes;
};

class ReplayEngine {
 public:
  static constexpr int kCountedAttempts = 4;
  static constexpr size_t kBatchLimit = 500;

  ReplayEngine(SyncQueue& queue, BackendClient& backend, const EventSink& events);

  void registerPolicy(ReplayPolicy policy);
  // Where conflicts found before sending an update go (the synchronisation service).
  void setConflictSink(ConflictSink* sink) { conflicts_ = sink; }
  // Told of every entry the backend took, after its store kept the answer (one observer).
  void setReplayObserver(std::function<void(const QueueEntry&)> observer) {
    observer_ = std::move(observer);
  }
  bool hasPolicy(const std::string& entityType) const { return policies_.count(entityType) > 0; }

  // Sends the pending entries in scope; never throws for backend or local failures.
  boost::asio::awaitable<ReplayReport> replay(ReplayScope scope);
  // Holds a record's entries back (a conflict waits for the user's choice) or lets them go.
  void hold(const std::string& entityType, const std::string& entityId);
  void release(const std::string& entityType, const std::string& entityId);
  bool running() const { return gate_.busy(); }

 private:
  using RecordKey = std::pair<std::string, std::string>;
  boost::asio::awaitable<void> runEntries(const std::vector<QueueEntry>& entries,
                                          const ReplayScope& scope, ReplayReport& report);
  std::vector<QueueEntry> collectBatch(const std::vector<QueueEntry>& entries, size_t first,
                                       const ReplayScope& scope,
                                       const std::set<RecordKey>& blocked) const;
  // The entries of `batch` whose backend row changed elsewhere are reported as conflicts, held
  // and dropped from the batch; false when the backend could not be read.
  boost::asio::awaitable<bool> setAsideConflicts(const ReplayPolicy& policy,
                                                 const std::vector<QueueEntry>& entries,
                                                 std::vector<QueueEntry>& batch,
                                                 std::set<RecordKey>& blocked);
  boost::asio::awaitable<BackendResult> send(const ReplayPolicy& policy,
                                             const std::vector<QueueEntry>& batch);
  void accept(const ReplayPolicy& policy, const std::vector<QueueEntry>& batch,
              const BackendResult& result, ReplayReport& report);
  void refuse(const ReplayPolicy& policy, const QueueEntry& entry, const BackendError& error,
              ReplayReport& report);
  std::string displayName(const ReplayPolicy& policy, const QueueEntry& entry) const;

  SyncQueue& queue_;
  BackendClient& backend_;
  const EventSink& events_;
  std::map<std::string, ReplayPolicy> policies_;
  std::set<RecordKey> held_;
  ConflictSink* conflicts_ = nullptr;
  std::function<void(const QueueEntry&)> observer_;
  SerialGate gate_;
};

// The toast title of a change given up after its fourth refused replay.
std::string failedChangeTitle(const std::string& name);

}  // namespace quill
