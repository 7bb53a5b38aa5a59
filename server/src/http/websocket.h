// WebSockets as handlers see them (Beast stays inside http/): the peer a handler sends to, the
// listener that receives a socket's events, and the upgrade decision the HTTP server asks for.
// Peers may be used from any thread. A socket's listener is called on that connection's strand,
// one event at a time; listeners of different sockets may run at once on different threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "http/message.h"

namespace quill::server {

class WebSocketPeer {
 public:
  virtual ~WebSocketPeer() = default;
  // Queues one frame. A peer whose queue grows past its limit (a client that does not read) is
  // dropped at once instead, so it never holds up the sender.
  virtual void send(std::string data, bool binary) = 0;
  // Sends a close frame once the queued frames are written, then ends the connection.
  virtual void close(uint16_t code, std::string reason) = 0;
};

// One socket's events, one at a time, in order.
class WebSocketListener {
 public:
  virtual ~WebSocketListener() = default;
  virtual void onOpen(std::shared_ptr<WebSocketPeer> peer) = 0;  // after the handshake
  virtual void onMessage(std::string_view data, bool binary) = 0;
  virtual void onClose() = 0;  // exactly once (after onOpen), whatever ended the connection
};

// An upgrade request's fate: the listener of the new socket, or the response that refuses it.
using UpgradeResult = tl::expected<std::shared_ptr<WebSocketListener>, Response>;
using UpgradeHandler = std::function<UpgradeResult(const Request&)>;

}  // namespace quill::server
