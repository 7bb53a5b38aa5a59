// SyncService is the synchronisation as the user sees it: the manual synchronisation of the
// "Sync" control (pull every store, replay the queue, reload the stores), the automatic runs
// (at start, after sign-in, when the backend comes back, and while changes are pending), the
// pending and failed counts of the signed-in account's queue, the failed entries the user may
// retry or discard, and the conflicts waiting for a choice. Publishes "sync.changed" with
// {pending, failed, failedEntries, isSyncing, lastSyncTime, lastResult, conflicts, isOnline,
// wasOffline, lastChange}.
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "env/clock.h"
#include "env/event_sink.h"
#include "quill/error.h"
#include "stores/store_module.h"
#include "sync/conflicts.h"
#include "sync/replay_engine.h"
#include "sync/sync_queue.h"

namespace quill {

class BackendClient;

class SyncService : public ConflictSink {
 public:
  SyncService(SyncQueue& queue, ReplayEngine& engine, BackendClient& backend,
              const EventSink& events, const Clock& clock);

  void addModule(StoreModule& module) { modules_.push_back(&module); }

  // The manual synchronisation. Ignored while one runs. Returns {ok, pending}: ok is false
  // when something stayed unsent (unreachable backend, refusals, held conflicts).
  boost::asio::awaitable<json> synchronize();
  // Sends what is pending without pulling (a quick run after a change or a reconnection).
  boost::asio::awaitable<void> replayPending();
  bool running() const { return syncing_; }
  // Starts synchronize() in the background unless one runs; failures are logged.
  void synchronizeSoon(boost::asio::any_io_executor executor);

  // Failed entries: made pending again (all when id is 0), or dropped.
  Result<void> retryFailed(int64_t entryId);
  Result<void> discardFailed(int64_t entryId);
  // Applies the user's choice for a conflict; "not_found" for an unknown conflict id.
  boost::asio::awaitable<Result<void>> resolveConflict(std::string conflictId, bool keepLocal);

  void raiseConflict(const std::string& type, const std::string& entityId, int64_t localVersion,
                     const json& remoteData) override;

  // The connection indicator's data: `wasOffline` is true once the backend came back after
  // being unreachable; `lastChange` is when reachability last flipped.
  void connectivityChanged(bool online);

  json state();
  void publish();

 private:
  StoreModule* moduleOf(const std::string& type) const;
  boost::asio::awaitable<bool> pullAll();
  void reloadAll();

  SyncQueue& queue_;
  ReplayEngine& engine_;
  BackendClient& backend_;
  const EventSink& events_;
  const Clock& clock_;
  std::vector<StoreModule*> modules_;
  std::vector<Conflict> conflicts_;
  bool syncing_ = false;
  json lastSyncTime_;
  bool wasOffline_ = false;
  json lastConnectivityChange_;
  json lastResult_;
  json published_;
};

}  // namespace quill
