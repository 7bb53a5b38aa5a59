// Bridge methods updater.*: the desktop edition's self-update (status, check, download with
// "updater.progress" events, restart into the staged version). Without an update service
// (the web edition, tests) the status says so and the other methods refuse. Event loop only;
// the feed and download work runs on the worker pool.
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include "backend/blocking_call.h"
#include "bridge/bridge_methods.h"
#include "env/event_sink.h"
#include "quill/version.h"
#include "updater/update_service.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Every updater method except status returns this error when there is no update service. Status
// reuses its message as its reason.
Error unsupported() {
  return Error{
      ErrorCode::kUpdate,
      "Les mises à jour automatiques ne sont disponibles que dans l'application de bureau."};
}

}  // namespace

// service may be null and restart may be empty; each handler checks what it needs before using
// them. The pool and the event sink are captured by reference and must outlive the table.
void registerUpdaterMethods(MethodTable& table, updater::UpdateService* service,
                            asio::thread_pool& pool, EventSink& events,
                            std::function<void()> restart) {
  table.bind("updater.status",
             "What this install allows: {supported, currentVersion, installKind, reason, staged}",
             {}, [service](Args) -> asio::awaitable<Result<json>> {
               if (!service) {
                 // Without a service, status builds a fixed reply from the compiled-in version,
                 // with nothing staged.
                 co_return json{{"supported", false},
                                {"currentVersion", kQuillVersion},
                                {"installKind", "none"},
                                {"reason", unsupported().message},
                                {"staged", nullptr}};
               }
               co_return service->status();
             });
  table.bind("updater.check",
             "Asks the release feeds: {available, currentVersion, version, date, body, rawJson} "
             "or null when this version is the newest",
             {}, [service, &pool](Args) -> asio::awaitable<Result<json>> {
               if (!service) co_return tl::unexpected(unsupported());
               // The feed check runs on the worker pool through runBlocking, so the event loop
               // keeps serving other calls while it waits.
               auto found = co_await runBlocking<Result<std::optional<updater::Release>>>(
                   pool, [service] { return service->check(); });
               if (!found) co_return tl::unexpected(found.error());
               // A successful check that found nothing newer gives a null reply, not an error.
               if (!*found) co_return json(nullptr);
               co_return service->describe(**found);
             });
  table.bind("updater.downloadAndInstall",
             "Downloads the release found by the last check, verifies its signature and stages "
             "it for the next start (\"updater.progress\" events): {staged}",
             {arg("version", ArgType::kString)},
             [service, &pool, &events](Args a) -> asio::awaitable<Result<json>> {
               if (!service) co_return tl::unexpected(unsupported());
               // The loop's executor is taken before the work moves to the pool, so that progress
               // can be sent back to it.
               auto loop = co_await asio::this_coro::executor;
               std::string version = a.text("version");
               auto staged = co_await runBlocking<Result<std::string>>(pool, [service, loop,
                                                                              version, &events] {
                 return service->downloadAndStage(version, [loop, &events](const json& p) {
                   // The progress callback runs on a pool thread. Posting to the loop keeps
                   // events.emit on the event loop, and p is copied into the posted handler so it
                   // outlives the callback.
                   asio::post(loop, [&events, p] { events.emit("updater.progress", p); });
                 });
               });
               if (!staged) co_return tl::unexpected(staged.error());
               // staged is the text that downloadAndStage returned on success.
               co_return json{{"staged", *staged}};
             });
  table.bind("updater.restart", "Ends the program and starts it again on the staged version", {},
             [service, restart](Args) -> asio::awaitable<Result<json>> {
               // Restarting needs both a service and a restart function.
               if (!service || !restart) co_return tl::unexpected(unsupported());
               // The restart is refused while status reports nothing staged.
               if (service->status()["staged"].is_null()) {
                 co_return fail(ErrorCode::kUpdate, "Aucune mise à jour n'est prête à installer.");
               }
               restart();  // the host ends the program once this reply has gone
               co_return json(nullptr);
             });
  table.declareEvent("updater.progress",
                     "A release download's progress: {event, contentLength?, chunkLength?, "
                     "transferred, total?, percent?, bytesPerSecond?}");
}

}  // namespace quill
