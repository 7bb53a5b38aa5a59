// WebSocketSession: one accepted WebSocket (Boost.Beast) behind the WebSocketPeer interface:
// a read loop feeding the listener, a bounded outgoing queue, the close handshake. Created by
// HttpServer on the connection's strand; every socket operation runs on that strand, and
// send/close/shutdown post to it from any thread.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "http/websocket.h"

namespace quill::server {

struct WebSocketLimits {
  size_t frameBytes = 1024 * 1024;      // largest message a client may send
  size_t queueBytes = 8 * 1024 * 1024;  // unsent bytes before the socket is dropped
};

class WebSocketSession : public WebSocketPeer,
                         public std::enable_shared_from_this<WebSocketSession> {
 public:
  using Ended = std::function<void(WebSocketSession*)>;

  WebSocketSession(boost::beast::tcp_stream stream, std::shared_ptr<WebSocketListener> listener,
                   WebSocketLimits limits, Ended ended);

  // Connection strand: answers the upgrade request, then reads until the connection ends.
  void start(boost::beast::http::request<boost::beast::http::string_body> upgrade);
  // Any thread: server shutdown; a close frame "going away" after the queued frames.
  void shutdown();

  void send(std::string data, bool binary) override;
  void close(uint16_t code, std::string reason) override;

 private:
  struct Frame {
    std::string data;
    bool binary = false;
  };

  void read();
  void queue(Frame frame);
  void writeNext();
  void requestClose(boost::beast::websocket::close_reason reason);
  void drop();
  void finish();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::asio::any_io_executor executor_;
  boost::beast::flat_buffer buffer_;
  std::shared_ptr<WebSocketListener> listener_;
  WebSocketLimits limits_;
  Ended ended_;
  std::atomic<size_t> queuedBytes_{0};   // any thread
  std::atomic<bool> overflowed_{false};  // any thread
  std::deque<Frame> outgoing_;           // connection strand only, from here on
  bool opened_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
  std::optional<boost::beast::websocket::close_reason> pendingClose_;
};

}  // namespace quill::server
