// RealtimeService: the /realtime/v1 endpoints. It accepts WebSocket upgrades at /websocket
// (valid apikey, vsn 1.0.0 or 2.0.0) and connects each socket to the hub, serves
// POST /api/broadcast, and feeds the storage's committed changes to the hub. With a PeerFanout
// (PostgreSQL), broadcasts also go to the other instances on the same schema, and their
// changes and broadcasts come in here. Upgrades are
// decided on the connection's thread, REST calls on request threads; owned by the Server.
#pragma once

#include <string_view>

#include "auth/caller.h"
#include "http/message.h"
#include "http/websocket.h"
#include "realtime/change_feed.h"
#include "realtime/peer_fanout.h"
#include "realtime/realtime_hub.h"

namespace quill::server {

class RealtimeService {
 public:
  // Listens to `feed` (and `fanout`, when given) until destroyed; `feed`, `storage` (which
  // answers who may read a changed row) and `fanout` must outlive the service. `log` takes the
  // fan-out's warnings.
  RealtimeService(const Keys& keys, ChangeFeed& feed, Storage& storage,
                  PeerFanout* fanout = nullptr, PeerFanout::LogLine log = {});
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
  Storage& storage_;
  RealtimeHub hub_;
  PeerFanout* fanout_ = nullptr;
  int subscription_ = 0;
};

}  // namespace quill::server
