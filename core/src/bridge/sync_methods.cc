// Bridge methods sync.*: the synchronisation status, the manual synchronisation, failed
// changes and conflicts. Event loop only.
#include "bridge/bridge_methods.h"
#include "sync/sync_service.h"

namespace quill {
namespace asio = boost::asio;

// Every handler captures the service by reference.
void registerSyncMethods(MethodTable& table, SyncService& sync) {
  table.bind("sync.getState",
             "{pending, failed, failedEntries, isSyncing, lastSyncTime, lastResult, conflicts, "
             "isOnline, wasOffline, lastChange}",
             {}, [&sync](Args) -> asio::awaitable<Result<json>> { co_return sync.state(); });
  table.bind("sync.synchronize",
             "Pulls every store, sends the queue, reloads; {ok, pending} (ignored while one runs)",
             {}, [&sync](Args) -> asio::awaitable<Result<json>> {
               // The service's answer is passed through unchanged.
               co_return co_await sync.synchronize();
             });
  table.bind("sync.retryFailed", "Makes a failed change (every one when id is 0) pending again",
             {optionalArg("id", ArgType::kInteger, 0)},
             [&sync](Args a) -> asio::awaitable<Result<json>> {
               // id falls back to 0, which asks for every failed change; retryFailed is
               // synchronous and valueOf converts its result.
               co_return valueOf(sync.retryFailed(a.integer("id")));
             });
  table.bind("sync.discardFailed", "Drops a failed change", {arg("id", ArgType::kInteger)},
             [&sync](Args a) -> asio::awaitable<Result<json>> {
               // Unlike retryFailed, id is required here, so there is no "every one" form.
               co_return valueOf(sync.discardFailed(a.integer("id")));
             });
  table.bind("sync.resolveConflict",
             "Keeps this device's version (keepLocal) or takes the backend's",
             {arg("id", ArgType::kString), arg("keepLocal", ArgType::kBool)},
             [&sync](Args a) -> asio::awaitable<Result<json>> {
               // resolveConflict is awaited; valueOf keeps its error or turns success into the
               // reply's value.
               co_return valueOf(co_await sync.resolveConflict(a.text("id"), a.flag("keepLocal")));
             });
}

}  // namespace quill
