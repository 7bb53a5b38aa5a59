// Boost.Beast implementation of HttpServer (see http_server.h). All socket operations run on
// the single I/O thread; handlers run on the worker pool and post their response back. Upgrade
// requests become WebSocketSessions.
#include "http/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "http/url.h"
#include "http/websocket_session.h"

namespace quill::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kReadTimeout = std::chrono::seconds(60);
// Request line plus headers; long filter lists (id=in.(…)) travel in the request line.
constexpr uint32_t kHeaderLimit = 64 * 1024;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::optional<Request> toRequest(const http::request<http::string_body>& raw, std::string peer) {
  auto target = parseTarget(std::string_view(raw.target().data(), raw.target().size()));
  if (!target) return std::nullopt;
  Request request;
  request.method = std::string(raw.method_string());
  request.path = std::move(target->path);
  request.query = std::move(target->query);
  for (const auto& field : raw) {
    request.headers.emplace_back(lower(std::string(field.name_string())), std::string(field.value()));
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
  const auto declaredLength = raw.find(http::field::content_length);
  const std::string headLength =
      raw.body().empty() && declaredLength != raw.end() ? std::string(declaredLength->value()) : "";
  raw.prepare_payload();
  if (!headLength.empty()) raw.set(http::field::content_length, headLength);  // HEAD
  return raw;
}

std::string logLine(const Request& request, int status, int64_t micros) {
  nlohmann::json line = {{"level", "info"}, {"event", "request"}, {"method", request.method},
                         {"path", request.path}, {"status", status},
                         {"ms", static_cast<double>(micros) / 1000.0}, {"peer", request.peer}};
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

struct HttpServer::Impl {
  struct Session;

  Options options;
  Handler handler;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  std::unique_ptr<asio::thread_pool> workers;
  std::unique_ptr<asio::thread_pool> slowWorkers;
  std::thread ioThread;
  std::unordered_set<std::shared_ptr<Session>> sessions;  // I/O thread only
  std::unordered_map<WebSocketSession*, std::shared_ptr<WebSocketSession>> webSockets;  // I/O
  bool stopping = false;                                   // I/O thread only
  uint16_t boundPort = 0;
  bool running = false;

  void accept();
  void closeAll();
};

struct HttpServer::Impl::Session : std::enable_shared_from_this<Session> {
  Impl& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  http::response<http::string_body> response;
  bool busy = false;  // a request is being handled or its response written

  Session(Impl& s, tcp::socket socket) : server(s), stream(std::move(socket)) {}

  void read() {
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
    if (ec == http::error::body_limit) {
      busy = true;
      return write(Response::json(413, {{"message", "Request body is too large"}}), false, 11);
    }
    if (ec == http::error::header_limit) {
      busy = true;
      return write(Response::json(431, {{"message", "Request line and headers are too large"}}),
                   false, 11);
    }
    if (ec) return close();
    busy = true;
    if (server.options.upgrade && beast::websocket::is_upgrade(parser->get())) return upgrade();
    auto raw = parser->release();
    std::string peer = peerAddress();
    const bool keepAlive = raw.keep_alive();
    const unsigned version = raw.version();
    auto request = toRequest(raw, std::move(peer));
    const bool slow = request && server.options.isSlow && server.options.isSlow(*request);
    asio::post(slow ? *server.slowWorkers : *server.workers,
               [self = shared_from_this(), request = std::move(request), keepAlive, version,
                guard = asio::make_work_guard(server.io)]() mutable {
                 self->handle(std::move(request), keepAlive, version);
               });
  }

  std::string peerAddress() {
    beast::error_code ignored;
    auto endpoint = stream.socket().remote_endpoint(ignored);
    return ignored ? std::string() : endpoint.address().to_string();
  }

  // I/O thread: the upgrade handler keeps the connection as a WebSocket or refuses it.
  void upgrade() {
    auto raw = parser->release();
    const auto request = toRequest(raw, peerAddress());
    UpgradeResult decision =
        !request ? tl::unexpected(Response::json(400, {{"message", "Malformed request target"}}))
        : server.stopping ? tl::unexpected(Response::json(503, {{"message", "Server is stopping"}}))
                          : server.options.upgrade(*request);
    if (server.options.log && request) {
      server.options.log(logLine(*request, decision ? 101 : decision.error().status, 0));
    }
    if (!decision) return write(std::move(decision.error()), false, raw.version());
    Impl& owner = server;
    auto socket = std::make_shared<WebSocketSession>(
        std::move(stream), std::move(*decision),
        WebSocketLimits{owner.options.webSocketFrameLimit, owner.options.webSocketQueueLimit},
        [&owner](WebSocketSession* ended) { owner.webSockets.erase(ended); });
    owner.webSockets.emplace(socket.get(), socket);
    owner.sessions.erase(shared_from_this());
    socket->start(std::move(raw));
  }

  // Worker thread: runs the handler, then hands the response to the I/O thread.
  void handle(std::optional<Request> request, bool keepAlive, unsigned version) {
    const auto started = std::chrono::steady_clock::now();
    Response result;
    if (!request) {
      result = Response::json(400, {{"message", "Malformed request target"}});
    } else {
      try {
        result = server.handler(*request);
      } catch (const std::exception& e) {
        result = Response::json(500, {{"code", "XX000"}, {"message", "Internal server error"},
                                      {"details", nullptr}, {"hint", nullptr}});
        if (server.options.log) {
          server.options.log(nlohmann::json{{"level", "error"}, {"event", "handler_failed"},
                                            {"path", request->path}, {"error", e.what()}}
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
      }
      if (request->method == "HEAD") {
        // A HEAD answer carries the size the GET body would have, without the body.
        result.setHeader("Content-Length", std::to_string(result.body.size()));
        result.body.clear();
      }
    }
    if (server.options.log && request) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - started);
      server.options.log(logLine(*request, result.status, elapsed.count()));
    }
    asio::post(server.io, [self = shared_from_this(), result = std::move(result), keepAlive,
                           version]() mutable {
      self->write(std::move(result), keepAlive && !self->server.stopping, version);
    });
  }

  void write(Response result, bool keepAlive, unsigned version) {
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
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
    server.sessions.erase(shared_from_this());
  }
};

void HttpServer::Impl::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec || stopping) return;
    auto session = std::make_shared<Session>(*this, std::move(socket));
    sessions.insert(session);
    session->read();
    accept();
  });
}

void HttpServer::Impl::closeAll() {
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  auto snapshot = sessions;
  for (const auto& session : snapshot) {
    if (!session->busy) session->close();
  }
  auto sockets = webSockets;
  for (const auto& [raw, socket] : sockets) socket->shutdown();
}

HttpServer::HttpServer(Options options, Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->handler = std::move(handler);
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::bind() {
  Impl& s = *impl_;
  beast::error_code ec;
  const auto address = asio::ip::make_address(s.options.host, ec);
  if (ec) throw std::runtime_error("invalid listen address '" + s.options.host + "'");
  const tcp::endpoint endpoint{address, s.options.port};
  s.acceptor.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + s.options.host + ":" +
                             std::to_string(s.options.port) + ": " + ec.message());
  }
  s.boundPort = s.acceptor.local_endpoint().port();
}

void HttpServer::start() {
  Impl& s = *impl_;
  s.workers = std::make_unique<asio::thread_pool>(std::max(2, s.options.workerThreads));
  s.slowWorkers = std::make_unique<asio::thread_pool>(std::max(1, s.options.slowWorkerThreads));
  s.accept();
  s.running = true;
  s.ioThread = std::thread([&s] { s.io.run(); });
}

uint16_t HttpServer::port() const { return impl_->boundPort; }

void HttpServer::stop() {
  Impl& s = *impl_;
  if (!s.running) return;
  s.running = false;
  asio::post(s.io, [&s] { s.closeAll(); });
  s.ioThread.join();
  s.workers->join();
  s.slowWorkers->join();
}

}  // namespace quill::server
