// RealtimeService: the /realtime/v1 endpoints. It accepts WebSocket upgrades at /websocket
// (valid apikey, vsn 1.0.0 or 2.0.0) and connects each socket to the hub, serves
// POST /api/broadcast, and feeds the storage's committed changes to the hub. Upgrades are
// decided on the connection's thread, REST calls on request threads; owned by the Server.
#pragma once

#include <string_view>

#include "auth/caller.h"
#include "http/message.h"
#include "http/websocket.h"
#include "realtime/change_feed.h"
#include "realtime/realtime_hub.h"

namespace quill::server {

class RealtimeService {
 public:
  // Listens to `feed` until destroyed; `feed` and `storage` (which answers who may read a
  // changed row) must outlive the service.
  RealtimeService(const Keys& keys, ChangeFeed& feed, Storage& storage);
  ~RealtimeService();
  RealtimeService(const RealtimeService&) = delete;
  RealtimeService& operator=(const RealtimeService&) = delete;

  // An upgrade request under /realtime/v1 (`path` is what follows the prefix).
  UpgradeResult upgrade(const Request& request, std::string_view path);
  // A plain HTTP request under /realtime/v1.
  Response handle(const Request& request, std::string_view path);

 private:
  Response restBroadcast(const Request& request);

  Keys keys_;
  ChangeFeed& feed_;
  RealtimeHub hub_;
  int subscription_ = 0;
};

}  // namespace quill::server
