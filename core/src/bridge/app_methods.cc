// Bridge methods app.version, app.platform and app.isOnline. Event loop only.
#include "bridge/bridge_methods.h"
#include "backend/backend_client.h"

namespace quill {

namespace asio = boost::asio;

void registerAppMethods(MethodTable& table, BackendClient& backend, std::string platform) {
  table.add("app.version", [](json) -> asio::awaitable<Result<json>> { co_return json("0.2.0"); });
  table.add("app.platform", [platform](json) -> asio::awaitable<Result<json>> {
    co_return json(platform);
  });
  table.add("app.isOnline", [&backend](json) -> asio::awaitable<Result<json>> {
    co_return json(backend.isOnline());
  });
}

}  // namespace quill
