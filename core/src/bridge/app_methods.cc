// Bridge methods app.*: version, platform, connectivity, and the bridge's own description.
// Event loop only.
#include "backend/backend_client.h"
#include "bridge/bridge_methods.h"
#include "quill/version.h"

namespace quill {
namespace asio = boost::asio;

// Binds the app methods, which read only the version constant, the platform string, the backend's
// online flag and the table itself.
void registerAppMethods(MethodTable& table, BackendClient& backend, std::string platform) {
  table.bind("app.version", "The core's version", {},
             [](Args) -> asio::awaitable<Result<json>> { co_return json(kQuillVersion); });
  // Captured by copy, so the answer does not depend on the caller's string outliving registration.
  table.bind("app.platform", "\"desktop\" or \"web\"", {},
             [platform](Args) -> asio::awaitable<Result<json>> { co_return json(platform); });
  table.bind("app.isOnline", "Whether the backend answered last time", {},
             [&backend](Args) -> asio::awaitable<Result<json>> {
               co_return json(backend.isOnline());
             });
  // Captures the table by reference. Because it describes the table at call time, methods and
  // events added after this registration are included.
  table.bind("app.describe", "Every bridge method with its arguments, and every event", {},
             [&table](Args) -> asio::awaitable<Result<json>> { co_return table.describe(); });
}

}  // namespace quill
