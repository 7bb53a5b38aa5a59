// Building and wiring the core's parts (see core_parts.h). Event loop only after construction.
#include "workspace/core_parts.h"

#include <stdexcept>

#include "backend/auth_client.h"

namespace quill {
namespace {

std::unique_ptr<LocalDb> openLocalDb(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  auto db = LocalDb::open(dataDir / "QuillmarkDB.sqlite");
  if (!db) throw std::runtime_error("Cannot open the local database: " + db.error().message);
  return std::move(*db);
}

}  // namespace

CoreParts::CoreParts(const std::filesystem::path& dataDir, BackendConfig backendConfig,
                     HttpTransport& transport, boost::asio::thread_pool& pool, const Clock& clock)
    : db(openLocalDb(dataDir)),
      sessionFile(dataDir / "session.json"),
      backend(std::move(backendConfig), transport, pool, clock, sessionFile),
      queue(*db),
      notes(*db, queue, backend, events) {
  backend.auth().onAuthStateChange([this](const std::string& event,
                                          const std::optional<Session>& session) {
    events.emit("auth.changed",
                {{"event", event}, {"session", session ? session->publicView() : json()}});
    if (event == "SIGNED_IN" || event == "SIGNED_OUT") notes.reloadLocal();
  });
  backend.onConnectivityChange([this](bool online) {
    events.emit("connectivity.changed", {{"isOnline", online}});
  });
  backend.auth().restoreSession();
}

}  // namespace quill
