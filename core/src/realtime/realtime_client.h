// RealtimeClient keeps one WebSocket to the backend's realtime service (Phoenix channels, JSON
// object frames of protocol 1.0.0) while at least one channel is subscribed: it joins every
// channel with the signed-in user's access token, sends a heartbeat every 25 s and reconnects
// when one goes unanswered or the connection drops (after 1, 2, 5, then every 10 s), joining
// every channel again; a renewed token is sent to the joined channels. Channel events (row
// changes, broadcasts, the presence of the others, the channel's status) reach its handlers on
// the event loop. ws:// for an http backend, wss:// (certificate and host name checked) for an
// https one. Event loop only.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

struct RealtimeConfig {
  std::string url;     // the backend's base address: "http://127.0.0.1:54321"
  std::string apiKey;  // the anonymous key, sent as `apikey` in the socket address
  // The bearer of each join and token update: the access token, or "" (the anonymous key
  // is used then).
  std::function<boost::asio::awaitable<std::string>()> accessToken;
  std::chrono::milliseconds heartbeatInterval{25000};
  // Waits before each new attempt after a failure; the last one repeats.
  std::vector<std::chrono::milliseconds> backoff = {std::chrono::milliseconds(1000),
                                                    std::chrono::milliseconds(2000),
                                                    std::chrono::milliseconds(5000),
                                                    std::chrono::milliseconds(10000)};
};

// What a channel asks for when it joins.
struct ChannelSpec {
  std::string name;                      // topic "realtime:<name>"
  json postgresChanges = json::array();  // [{"event":"*","schema":"public","table":..,"filter":..}]
  bool presence = false;                 // receive the presence of the others
  std::string presenceKey;               // "" lets the server choose
  bool receiveOwnBroadcasts = false;
};

// Every handler is optional.
struct ChannelHandlers {
  // The `data` of a row change: {schema, table, type, record, old_record, ...}.
  std::function<void(const json& data)> onChange;
  std::function<void(const std::string& event, const json& payload)> onBroadcast;
  // The whole presence map after each change: {key: {"metas": [...]}}.
  std::function<void(const json& presence)> onPresence;
  // "SUBSCRIBED" once joined (again after each reconnection), "CHANNEL_ERROR" with the
  // server's reason when a join is refused or the channel fails, "CLOSED" when the server
  // closes it.
  std::function<void(const std::string& status, const std::string& reason)> onStatus;
};

class RealtimeClient {
 public:
  using ChannelId = int;

  RealtimeClient(boost::asio::any_io_executor loop, RealtimeConfig config);
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  // Joins the channel (connecting first when needed); its handlers are called until
  // unsubscribe.
  ChannelId subscribe(ChannelSpec spec, ChannelHandlers handlers);
  // Leaves the channel; the connection closes when no channel is left.
  void unsubscribe(ChannelId id);
  // Publishes this client's presence state on the channel (kept and sent again after each
  // reconnection).
  void track(ChannelId id, json state);
  // Sends a broadcast to the channel's other members; dropped while the channel is not joined.
  void broadcast(ChannelId id, const std::string& event, json payload);
  // The session's token changed: joined channels receive the new one; refused channels try
  // to join again with it.
  void tokenChanged();
  bool connected() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace quill
