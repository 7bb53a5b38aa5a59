// HttpServer: the HTTP/1.1 listener (Boost.Beast, keep-alive). `workerThreads` threads share
// the socket work; a connection's reads, handler calls and writes run in order on its own
// strand, and a request is handled on the thread that read it (quick handlers: a blocked one
// holds up only its own thread). Requests marked slow (password hashing, mail) go to a pool of
// their own. WebSocket upgrades go to the upgrade handler, and accepted sockets run on their
// connection's strand too. Owned by the Server; start/stop from any one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/message.h"
#include "http/websocket.h"

namespace quill::server {

class HttpServer {
 public:
  using Handler = std::function<Response(const Request&)>;
  using LogSink = std::function<void(const std::string& line)>;

  struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;      // 0 picks a free port
    int workerThreads = 2;  // threads that read, handle and write requests (at least 2)
    size_t bodyLimit = 16 * 1024 * 1024;
    LogSink log;  // one structured line per request; empty: no request log
    // Requests for which this returns true (password hashing) run on a separate pool of
    // `slowWorkerThreads`, so a burst of them never delays the other requests.
    std::function<bool(const Request&)> isSlow;
    int slowWorkerThreads = 2;
    // Decides WebSocket upgrade requests (on the connection's strand: keep it quick); empty:
    // upgrade requests are handled as plain requests.
    UpgradeHandler upgrade;
    size_t webSocketFrameLimit = 1024 * 1024;      // largest message a client may send
    size_t webSocketQueueLimit = 8 * 1024 * 1024;  // unsent bytes before a socket is dropped
  };

  HttpServer(Options options, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket (port() is known after). Throws std::runtime_error on failure.
  void bind();
  // Starts the request threads and accepting.
  void start();
  uint16_t port() const;
  // Stops accepting, lets in-flight requests finish their response, closes idle connections
  // and sends every WebSocket a close frame.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill::server
