// Boost.Beast implementation of HttpServer (see http_server.h). Each thread runs its own
// io_context and connections are dealt out to them in turn, so a connection's reads, handler
// calls and writes all happen on one thread, with no hand-off and no locking between them. Slow
// requests go to their own pool and post the response back. Upgrade requests become
// WebSocketSessions on the same thread.
#include "http/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "http/url.h"
#include "http/websocket_session.h"
#include "util/json_text.h"

namespace quill::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Set again before each request's read, so it bounds one request's arrival, including the wait on
// an idle keep-alive connection; expiry ends the read with an error and the connection closes.
constexpr auto kReadTimeout = std::chrono::seconds(60);
// Request line plus headers; long filter lists (id=in.(…)) travel in the request line.
constexpr uint32_t kHeaderLimit = 64 * 1024;

// The cast to unsigned char keeps std::tolower defined for bytes above 127; header names are
// stored lower-cased so lookups compare one form only.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Returns nullopt only when parseTarget rejects the target, which the callers answer with 400.
// Headers keep their order and duplicates.
std::optional<Request> toRequest(const http::request<http::string_body>& raw, std::string peer) {
  auto target = parseTarget(std::string_view(raw.target().data(), raw.target().size()));
  if (!target) return std::nullopt;
  Request request;
  request.method = std::string(raw.method_string());
  request.path = std::move(target->path);
  request.query = std::move(target->query);
  for (const auto& field : raw) {
    request.headers.emplace_back(lower(std::string(field.name_string())),
                                 std::string(field.value()));
  }
  request.body = raw.body();
  request.peer = std::move(peer);
  return request;
}

http::response<http::string_body> toBeast(Response response, unsigned version, bool keepAlive) {
  http::response<http::string_body> raw{static_cast<http::status>(response.status), version};
  raw.set(http::field::server, "quill-marke-server");
  for (auto& [name, value] : response.headers) raw.set(name, value);
  raw.body() = std::move(response.body);
  raw.keep_alive(keepAlive);
  // prepare_payload sets Content-Length 0 for an empty body, so a declared length is saved and
  // restored. Example: a 120-byte GET body gives HEAD Content-Length 120 and no body;
  // prepare_payload writes 0, then 120 is put back.
  const auto declaredLength = raw.find(http::field::content_length);
  const std::string headLength =
      raw.body().empty() && declaredLength != raw.end() ? std::string(declaredLength->value()) : "";
  raw.prepare_payload();
  if (!headLength.empty()) raw.set(http::field::content_length, headLength);  // HEAD
  return raw;
}

// One request's log line, written straight as text: it is built for every request.
std::string logLine(const Request& request, int status, int64_t micros) {
  char ms[32];
  // Milliseconds with three decimals: 1234 microseconds prints 1.234.
  std::snprintf(ms, sizeof ms, "%.3f", static_cast<double>(micros) / 1000.0);
  std::string line = R"({"event":"request","level":"info","method":)";
  appendJsonString(line, request.method);
  line += R"(,"ms":)";
  line += ms;
  line += R"(,"path":)";
  appendJsonString(line, request.path);
  line += R"(,"peer":)";
  appendJsonString(line, request.peer);
  line += R"(,"status":)" + std::to_string(status) + "}";
  return line;
}

}  // namespace

// Shared by every loop thread and the slow pool. The two connection sets hold the strong
// references that keep idle connections alive, and are changed from different threads, hence the
// mutex.
struct HttpServer::Impl {
  struct Session;

  Options options;
  Handler handler;
  // One event loop per thread (the first also accepts); kept running until stop().
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  std::optional<tcp::acceptor> acceptor;  // on loops[0]
  size_t nextLoop = 0;                    // the acceptor's thread only
  std::unique_ptr<asio::thread_pool> slowWorkers;
  std::vector<std::thread> loopThreads;
  std::mutex connectionsMutex;  // guards the two sets of live connections below
  std::unordered_set<std::shared_ptr<Session>> sessions;
  std::unordered_map<WebSocketSession*, std::shared_ptr<WebSocketSession>> webSockets;
  // Read by every loop thread and the slow pool, so atomic.
  std::atomic<bool> stopping{false};
  uint16_t boundPort = 0;
  bool running = false;

  void accept();
  void closeAll();
  void forget(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(connectionsMutex);
    sessions.erase(session);
  }
};

// One HTTP connection. Its handlers all run on its stream's executor, and each pending operation
// holds a shared_ptr to it, so it lives while something is pending even after forget().
struct HttpServer::Impl::Session : std::enable_shared_from_this<Session> {
  Impl& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  http::response<http::string_body> response;
  bool busy = false;  // a request is being handled or its response written
  std::string peer;   // the client's address, read once

  Session(Impl& s, tcp::socket socket) : server(s), stream(std::move(socket)) {
    beast::error_code ignored;
    const auto endpoint = stream.socket().remote_endpoint(ignored);
    if (!ignored) peer = endpoint.address().to_string();
  }

  void read() {
    // A parser reads one message, so each request gets a fresh one with the limits set anew;
    // `buffer` is kept, as it may already hold the start of the next request.
    parser.emplace();
    parser->body_limit(server.options.bodyLimit);
    parser->header_limit(kHeaderLimit);
    stream.expires_after(kReadTimeout);
    http::async_read(stream, buffer, *parser,
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       self->onRead(ec);
                     });
  }

  void onRead(beast::error_code ec) {
    // Oversized requests get 413 or 431 and the connection closes after (keepAlive false); 11 is
    // Beast's form of HTTP/1.1. Setting `busy` stops closeAll() from cutting the write short.
    if (ec == http::error::body_limit) {
      busy = true;
      return write(Response::json(413, {{"message", "Request body is too large"}}), false, 11);
    }
    if (ec == http::error::header_limit) {
      busy = true;
      return write(Response::json(431, {{"message", "Request line and headers are too large"}}),
                   false, 11);
    }
    // Any other error, including the timeout and the client closing, ends the connection.
    if (ec) return close();
    busy = true;
    if (server.options.upgrade && beast::websocket::is_upgrade(parser->get())) return upgrade();
    auto raw = parser->release();
    const bool keepAlive = raw.keep_alive();
    const unsigned version = raw.version();
    auto request = toRequest(raw, peer);
    const bool slow = request && server.options.isSlow && server.options.isSlow(*request);
    if (!slow) return respond(handle(std::move(request)), keepAlive, version);
    // The connection's loop keeps running until the answer is back on it.
    auto home = asio::prefer(stream.get_executor(), asio::execution::outstanding_work.tracked);
    asio::post(*server.slowWorkers, [self = shared_from_this(), request = std::move(request),
                                     keepAlive, version, home]() mutable {
      Response result = self->handle(std::move(request));
      asio::post(home, [self, result = std::move(result), keepAlive, version]() mutable {
        self->respond(std::move(result), keepAlive, version);
      });
    });
  }

  // The upgrade handler keeps the connection as a WebSocket or refuses it.
  void upgrade() {
    auto raw = parser->release();
    const auto request = toRequest(raw, peer);
    // Order of checks: malformed target 400, stopping 503, else the upgrade handler decides.
    // Success is logged as 101 with 0 ms.
    UpgradeResult decision =
        !request ? tl::unexpected(Response::json(400, {{"message", "Malformed request target"}}))
        : server.stopping ? tl::unexpected(Response::json(503, {{"message", "Server is stopping"}}))
                          : server.options.upgrade(*request);
    if (server.options.log && request) {
      server.options.log(logLine(*request, decision ? 101 : decision.error().status, 0));
    }
    // A refusal is written with keepAlive false, so the connection closes after it.
    if (!decision) return write(std::move(decision.error()), false, raw.version());
    Impl& owner = server;
    // The stream moves into the WebSocketSession; from here the webSockets map holds it, and this
    // Session is dropped from `sessions`, living on only until the current callback's shared_ptr
    // is released.
    auto socket = std::make_shared<WebSocketSession>(
        std::move(stream), std::move(*decision),
        WebSocketLimits{owner.options.webSocketFrameLimit, owner.options.webSocketQueueLimit},
        [&owner](WebSocketSession* ended) {
          std::lock_guard lock(owner.connectionsMutex);
          owner.webSockets.erase(ended);
        });
    {
      std::lock_guard lock(owner.connectionsMutex);
      owner.webSockets.emplace(socket.get(), socket);
      owner.sessions.erase(shared_from_this());
    }
    socket->start(std::move(raw));
  }

  // Runs the handler (on the connection's thread, or on the slow pool) and logs the request.
  Response handle(std::optional<Request> request) {
    const auto started = std::chrono::steady_clock::now();
    Response result;
    if (!request) {
      result = Response::json(400, {{"message", "Malformed request target"}});
    } else {
      try {
        result = server.handler(*request);
      } catch (const std::exception& e) {
        // Any exception becomes a 500 with a fixed body, so no handler detail reaches the client;
        // the `replace` error handler lets e.what() be logged even when it holds invalid UTF-8.
        result = Response::json(500, {{"code", "XX000"},
                                      {"message", "Internal server error"},
                                      {"details", nullptr},
                                      {"hint", nullptr}});
        if (server.options.log) {
          server.options.log(nlohmann::json{{"level", "error"},
                                            {"event", "handler_failed"},
                                            {"path", request->path},
                                            {"error", e.what()}}
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
      }
      if (request->method == "HEAD") {
        // A HEAD answer carries the size the GET body would have, without the body.
        result.setHeader("Content-Length", std::to_string(result.body.size()));
        result.body.clear();
      }
    }
    // Malformed requests are not logged. Timing covers this call only: not the read, the slow-pool
    // queue wait, or the write.
    if (server.options.log && request) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - started);
      server.options.log(logLine(*request, result.status, elapsed.count()));
    }
    return result;
  }

  // On the connection's thread.
  void respond(Response result, bool keepAlive, unsigned version) {
    write(std::move(result), keepAlive && !server.stopping, version);
  }

  void write(Response result, bool keepAlive, unsigned version) {
    // Kept in a member because async_write reads it until the write completes.
    response = toBeast(std::move(result), version, keepAlive);
    http::async_write(stream, response,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
                        self->busy = false;
                        if (ec || !keepAlive || self->server.stopping) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ignored;
    // Errors are ignored: the peer may be gone already. forget() drops the server's reference; the
    // object ends once the last callback's copy goes.
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
    server.forget(shared_from_this());
  }
};

void HttpServer::Impl::accept() {
  // Round robin: with four loops, connections 1 to 5 land on loops 0, 1, 2, 3, 0. Accepting onto
  // `home` makes that loop the socket's, and so the executor of every later step of the
  // connection.
  asio::io_context& home = *loops[nextLoop++ % loops.size()];
  acceptor->async_accept(home, [this](beast::error_code ec, tcp::socket socket) {
    // After an error or once stopping, no further accept is started.
    if (ec || stopping) return;
    auto session = std::make_shared<Session>(*this, std::move(socket));
    {
      std::lock_guard lock(connectionsMutex);
      sessions.insert(session);
    }
    // This handler runs on loops[0]; dispatch moves the first read to the connection's own loop.
    asio::dispatch(session->stream.get_executor(), [session] { session->read(); });
    accept();
  });
}

// On the acceptor's thread; each connection is closed on its own thread.
void HttpServer::Impl::closeAll() {
  stopping = true;
  beast::error_code ignored;
  acceptor->close(ignored);
  // The sets are copied under the lock and worked on outside it: close() calls forget(), which
  // takes the same non-recursive mutex, and dispatch may run close() inline for connections on
  // this loop.
  std::unordered_set<std::shared_ptr<Session>> snapshot;
  std::vector<std::shared_ptr<WebSocketSession>> sockets;
  {
    std::lock_guard lock(connectionsMutex);
    snapshot = sessions;
    for (const auto& [raw, socket] : webSockets) sockets.push_back(socket);
  }
  for (const auto& session : snapshot) {
    asio::dispatch(session->stream.get_executor(), [session] {
      // A busy connection is left to finish: its write callback sees `stopping` and closes it
      // then. An idle one is closed, which ends its pending read.
      if (!session->busy) session->close();
    });
  }
  for (const auto& socket : sockets) socket->shutdown();
}

HttpServer::HttpServer(Options options, Handler handler) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.options = std::move(options);
  s.handler = std::move(handler);
  // At least two loops; the concurrency hint 1 says each io_context is run by a single thread.
  for (int i = 0; i < std::max(2, s.options.workerThreads); ++i) {
    s.loops.push_back(std::make_unique<asio::io_context>(1));
    s.keepRunning.push_back(asio::make_work_guard(*s.loops.back()));
  }
  // The acceptor lives on the first loop, which is why accept() and closeAll() run there.
  s.acceptor.emplace(*s.loops.front());
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::bind() {
  Impl& s = *impl_;
  beast::error_code ec;
  const auto address = asio::ip::make_address(s.options.host, ec);
  if (ec) throw std::runtime_error("invalid listen address '" + s.options.host + "'");
  const tcp::endpoint endpoint{address, s.options.port};
  s.acceptor->open(endpoint.protocol(), ec);
  // Each step runs only if the ones before succeeded, so `ec` holds the first failure.
  if (!ec) s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor->bind(endpoint, ec);
  if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + s.options.host + ":" +
                             std::to_string(s.options.port) + ": " + ec.message());
  }
  // Read back so a requested port 0, where the system picks one, reports the port actually bound.
  s.boundPort = s.acceptor->local_endpoint().port();
}

void HttpServer::start() {
  Impl& s = *impl_;
  // At least one slow worker; one thread runs each loop.
  s.slowWorkers = std::make_unique<asio::thread_pool>(std::max(1, s.options.slowWorkerThreads));
  s.accept();
  s.running = true;
  for (auto& loop : s.loops) s.loopThreads.emplace_back([&loop = *loop] { loop.run(); });
}

uint16_t HttpServer::port() const { return impl_->boundPort; }

void HttpServer::stop() {
  Impl& s = *impl_;
  if (!s.running) return;
  s.running = false;
  // Posted to loops[0], where the acceptor and nextLoop are used.
  asio::post(*s.loops.front(), [&s] { s.closeAll(); });
  s.keepRunning.clear();  // each loop ends once its connections are closed
  for (auto& thread : s.loopThreads) thread.join();
  s.loopThreads.clear();
  s.slowWorkers->join();
}

}  // namespace quill::server
