// Routes: POST /rpc, GET /events, and GET of any other path from the bundle (stored brotli
// sent as is when the browser accepts "br"). Pages (text/html) hand out the quill_ws and
// quill_csrf cookies when the browser has none. Each connection is one coroutine on a strand.
#include "web/web_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdlib>
#include <thread>

#include "bundle/page_policy.h"
#include "log/log.h"
#include "web/cookies.h"
#include "web/request_guard.h"

namespace quill::host {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

namespace {

// Re-armed before each read and write, so a silent connection is dropped after two minutes.
constexpr auto kIdleTimeout = std::chrono::minutes(2);
// Interval after which an idle event stream gets a ping comment.
constexpr auto kEventPing = std::chrono::seconds(15);

std::string_view toStd(beast::string_view s) { return {s.data(), s.size()}; }

// The request path without its query or fragment.
std::string_view targetPath(const Request& request) {
  std::string_view target = toStd(request.target());
  return target.substr(0, target.find_first_of("?#"));
}

std::string_view header(const Request& request, http::field name) { return toStd(request[name]); }

std::string_view header(const Request& request, std::string_view name) {
  return toStd(request[beast::string_view(name.data(), name.size())]);
}

// True when Accept-Encoding lists "br" without "q=0".
bool acceptsBrotli(std::string_view header) {
  while (!header.empty()) {
    auto end = header.find(',');
    std::string_view item = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    item.remove_prefix(std::min(item.find_first_not_of(' '), item.size()));
    auto semicolon = item.find(';');
    std::string_view name = item.substr(0, std::min(item.find(' '), semicolon));
    if (name != "br") continue;
    if (semicolon == std::string_view::npos) return true;
    auto q = item.find("q=", semicolon);
    return q == std::string_view::npos ||
           std::strtod(std::string(item.substr(q + 2)).c_str(), nullptr) > 0;
  }
  return false;
}

// The page policy headers every answer carries (set once the bundle is known).
std::vector<std::pair<std::string, std::string>> securityHeaders;

// Keep-alive follows the request. prepare_payload sets Content-Length from the body.
Response makeResponse(const Request& request, http::status status, std::string type,
                      std::string body) {
  Response response{status, request.version()};
  response.set(http::field::server, "quill-marke");
  for (const auto& [name, value] : securityHeaders) response.set(name, value);
  response.set(http::field::content_type, std::move(type));
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

// The replace handler keeps invalid UTF-8 in reply strings from throwing during the dump.
Response jsonResponse(const Request& request, http::status status, const json& body) {
  return makeResponse(request, status, "application/json",
                      body.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Hands a bridge call to the session's Workspace and resumes the caller's coroutine, on its
// own executor, with the reply.
template <class Token>
auto asyncDispatch(WebSession& session, std::string body, Token&& token) {
  // The handler is moved into a shared_ptr so the reply callback, which may run on another thread,
  // can hold it. Posting to the handler's associated executor resumes the coroutine on its
  // connection's strand. The session is captured by reference, so the caller must keep it alive
  // until the reply arrives.
  return asio::async_initiate<Token, void(json)>(
      [&session, body = std::move(body)](auto handler) {
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        dispatch(session.workspace(), session.permissions(), body, [shared](json reply) {
          auto executor = asio::get_associated_executor(*shared);
          asio::post(executor,
                     [shared, reply = std::move(reply)]() mutable { (*shared)(std::move(reply)); });
        });
      },
      token);
}

}  // namespace

// Holds all server state. Browser workspaces live under dataDir/web.
struct WebServer::Impl {
  Impl(const Bundle& bundle, WebServerConfig config)
      : bundle(bundle),
        config(std::move(config)),
        sessions(this->config.dataDir / "web", this->config.backend, this->config.maxWorkspaces),
        quota(this->config.workspacesPerAddress, this->config.workspaceWindow) {
    // The content security policy is built from the bundle's inline script digests, so it is set
    // once the bundle is known.
    securityHeaders = pageSecurityHeaders(contentSecurityPolicy(bundle.inlineScriptDigests()));
  }

  asio::awaitable<void> acceptLoop();
  asio::awaitable<void> serveConnection(tcp::socket socket);
  asio::awaitable<Response> handle(const Request& request, const std::string& peer);
  asio::awaitable<Response> handleRpc(const Request& request);
  Response handleBundle(const Request& request, const std::string& peer);
  // False when the client may not have a new browser workspace now.
  bool addSessionCookies(const Request& request, const std::string& peer, Response& response);
  asio::awaitable<void> serveEvents(beast::tcp_stream& stream, const Request& request);
  std::shared_ptr<WebSession> sessionOf(const Request& request);

  const Bundle& bundle;
  WebServerConfig config;
  WebSessions sessions;
  WorkspaceQuota quota;
  // Filled by start() after binding, since port 0 only becomes a real port then.
  std::vector<std::string> served;  // the Host values answered (set once bound)
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::vector<std::thread> threads;
  uint16_t port = 0;
};

// Each accepted socket gets its own strand, so one connection's handlers never run at the same
// time across the io threads. operation_aborted (the acceptor was closed) ends the loop; other
// accept errors are skipped.
asio::awaitable<void> WebServer::Impl::acceptLoop() {
  while (acceptor.is_open()) {
    boost::system::error_code error;
    tcp::socket socket =
        co_await acceptor.async_accept(asio::make_strand(io),
                                       asio::redirect_error(asio::use_awaitable, error));
    if (error) {
      if (error == asio::error::operation_aborted) co_return;
      continue;
    }
    auto executor = socket.get_executor();
    asio::co_spawn(executor, serveConnection(std::move(socket)), asio::detached);
  }
}

// When the peer address cannot be read, peer is "". All such clients then share one quota entry.
asio::awaitable<void> WebServer::Impl::serveConnection(tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  try {
    boost::system::error_code peerError;
    const auto remote = stream.socket().remote_endpoint(peerError);
    const std::string peer = peerError ? "" : remote.address().to_string();
    for (;;) {
      stream.expires_after(kIdleTimeout);
      Request request;
      // When the idle timeout expires, the read throws, which ends the connection through the
      // catch below.
      co_await http::async_read(stream, buffer, request, asio::use_awaitable);
      // The Host and Origin check runs before any route, so a refused request reaches no handler.
      if (!hostAllowed(header(request, http::field::host), served) ||
          !originAllowed(header(request, http::field::origin), served)) {
        Response refused = makeResponse(request, http::status::forbidden, "text/plain",
                                        "Forbidden: this server answers only its own address");
        // A refused request also closes the connection.
        refused.keep_alive(false);
        co_await http::async_write(stream, refused, asio::use_awaitable);
        break;
      }
      // An event stream takes over the connection for the rest of its life; no further requests
      // are read from it.
      if (request.method() == http::verb::get && targetPath(request) == "/events") {
        co_await serveEvents(stream, request);
        co_return;
      }
      Response response = co_await handle(request, peer);
      // Re-armed because handling, an RPC especially, may have used up part of the timeout.
      stream.expires_after(kIdleTimeout);
      co_await http::async_write(stream, response, asio::use_awaitable);
      if (!response.keep_alive()) break;
    }
  } catch (const boost::system::system_error&) {
    // The peer went away or timed out: nothing to answer.
  }
  boost::system::error_code ignored;
  // Only the sending half is shut down, so the peer sees end of stream.
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

// Only /rpc takes POST. Every other path must be a GET served from the bundle. Exceptions become a
// 500 JSON reply with a generic message; the detail goes only to the log.
asio::awaitable<Response> WebServer::Impl::handle(const Request& request, const std::string& peer) {
  const std::string_view path = targetPath(request);
  try {
    if (path == "/rpc") {
      if (request.method() != http::verb::post) {
        co_return makeResponse(request, http::status::method_not_allowed, "text/plain",
                               "POST only");
      }
      co_return co_await handleRpc(request);
    }
    if (request.method() != http::verb::get) {
      co_return makeResponse(request, http::status::method_not_allowed, "text/plain", "GET only");
    }
    co_return handleBundle(request, peer);
  } catch (const std::exception& e) {
    logError(std::string("[Web] request failed: ") + e.what());
    co_return jsonResponse(request, http::status::internal_server_error,
                           errorReply({ErrorCode::kInternal, "Internal error"}));
  }
}

// A missing cookie or an unknown id gives nullptr.
std::shared_ptr<WebSession> WebServer::Impl::sessionOf(const Request& request) {
  auto id = cookieValue(header(request, http::field::cookie), kWorkspaceCookie);
  return id ? sessions.find(*id) : nullptr;
}

asio::awaitable<Response> WebServer::Impl::handleRpc(const Request& request) {
  // The token is checked before the browser's workspace is even opened.
  auto csrf = cookieValue(header(request, http::field::cookie), kCsrfCookie);
  // Double-submit check: the header must equal the CSRF cookie. A page of another site cannot read
  // the cookie to copy it. An empty cookie never matches.
  if (!csrf || !tokensMatch(*csrf, header(request, kCsrfHeader))) {
    co_return jsonResponse(request, http::status::forbidden,
                           errorReply({ErrorCode::kForbidden, "Missing or wrong CSRF token"}));
  }
  auto session = sessionOf(request);
  if (!session) {
    co_return jsonResponse(request, http::status::forbidden,
                           errorReply({ErrorCode::kForbidden, "Unknown browser session"}));
  }
  // The body is forwarded unparsed. The shared_ptr session stays alive across the suspension.
  json reply = co_await asyncDispatch(*session, request.body(), asio::use_awaitable);
  co_return jsonResponse(request, http::status::ok, reply);
}

Response WebServer::Impl::handleBundle(const Request& request, const std::string& peer) {
  const std::string_view path = targetPath(request);
  const bool brotli = acceptsBrotli(header(request, http::field::accept_encoding));
  // The Content-Encoding below follows the returned file's own brotli flag, not only what the
  // browser accepts.
  auto file = brotli ? bundle.getCompressed(path) : bundle.get(path);
  if (!file) return makeResponse(request, http::status::not_found, "text/plain", "not found");
  Response response =
      makeResponse(request, http::status::ok, file->mimeType, std::move(file->bytes));
  // Vary makes caches keep separate copies for each Accept-Encoding.
  response.set(http::field::vary, "Accept-Encoding");
  if (file->brotli) response.set(http::field::content_encoding, "br");
  // Only HTML pages hand out cookies, so asset requests never count against the workspace quota.
  if (file->mimeType == "text/html" && !addSessionCookies(request, peer, response)) {
    Response refused = makeResponse(
        request, http::status::too_many_requests, "text/plain; charset=utf-8",
        "Trop de nouveaux espaces de travail ont été ouverts depuis cette adresse. Réessayez dans "
        "quelques minutes.");
    refused.set(http::field::retry_after, std::to_string(config.workspaceWindow.count()));
    return refused;
  }
  return response;
}

// A page hands out the browser's cookies when it has none (or only stale ones), within the
// limits on new workspaces.
bool WebServer::Impl::addSessionCookies(const Request& request, const std::string& peer,
                                        Response& response) {
  // Three cases: with no workspace id or an unknown one, the quota is charged and a new id and
  // CSRF token are issued. With a known id but a missing or malformed CSRF cookie, only a new
  // token is sent. Otherwise nothing is added.
  const auto cookies = header(request, http::field::cookie);
  auto id = cookieValue(cookies, kWorkspaceCookie);
  auto csrf = cookieValue(cookies, kCsrfCookie);
  if (!id || !sessions.isKnown(*id)) {
    // The quota is charged before issue(), so an attempt refused by the global limit still counts
    // against the address.
    if (!quota.take(peer)) {
      logWarn("[Web] refused a new browser workspace to " + peer + ": too many from there");
      return false;
    }
    // issue() gives nothing once the total workspace limit is reached.
    auto issued = sessions.issue();
    if (!issued) {
      logWarn("[Web] refused a new browser workspace: the workspace limit is reached");
      return false;
    }
    response.insert(http::field::set_cookie, workspaceCookie(*issued));
    response.insert(http::field::set_cookie, csrfCookie(randomToken()));
  } else if (!csrf || !isValidToken(*csrf)) {
    response.insert(http::field::set_cookie, csrfCookie(randomToken()));
  }
  return true;
}

asio::awaitable<void> WebServer::Impl::serveEvents(beast::tcp_stream& stream,
                                                   const Request& request) {
  auto session = sessionOf(request);
  if (!session) {
    Response response =
        jsonResponse(request, http::status::forbidden,
                     errorReply({ErrorCode::kForbidden, "Unknown browser session"}));
    co_await http::async_write(stream, response, asio::use_awaitable);
    co_return;
  }
  // The event stream has no timeout; the pings keep it alive.
  stream.expires_never();
  // Created on the connection's executor, so its waits complete on the same strand.
  auto events = std::make_shared<EventStream>(stream.get_executor());
  session->addStream(events);
  // A hand-written head with "Connection: close" and no length, since the body never ends. The ":
  // connected" comment gives the client data at once.
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
      "Connection: close\r\n\r\n: connected\n\n";
  co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
  for (;;) {
    // Returns the queued messages, or none after kEventPing, in which case a ping comment is sent.
    // The loop ends only when a write throws because the client is gone.
    auto messages = co_await events->next(kEventPing);
    std::string text;
    for (auto& message : messages) text += message;
    if (text.empty()) text = ": ping\n\n";
    co_await asio::async_write(stream, asio::buffer(text), asio::use_awaitable);
  }
}

WebServer::WebServer(const Bundle& bundle, WebServerConfig config)
    : impl_(std::make_unique<Impl>(bundle, std::move(config))) {}

// Stops first, so the io threads are joined before Impl is destroyed.
WebServer::~WebServer() { stop(); }

void WebServer::start() {
  // make_address parses IP literals only. A name such as "localhost" throws here, before the try
  // below.
  auto address = asio::ip::make_address(impl_->config.host);
  tcp::endpoint endpoint(address, impl_->config.port);
  try {
    impl_->acceptor.open(endpoint.protocol());
    // reuse_address lets a restarted server bind the port while old connections are still closing.
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + impl_->config.host + ":" +
                             std::to_string(impl_->config.port) + ": " + e.code().message());
  }
  // The bound port, which differs from the configured one when that was 0.
  impl_->port = impl_->acceptor.local_endpoint().port();
  impl_->served = servedHosts(impl_->config.host, impl_->port);
  if (!isLoopbackAddress(impl_->config.host)) {
    logWarn("[Web] listening on " + impl_->config.host +
            ", not only on this machine: other machines of the network can reach the web edition");
  }
  asio::co_spawn(impl_->io, impl_->acceptLoop(), asio::detached);
  // At least one thread runs even when threads is 0 or negative.
  for (int i = 0; i < std::max(1, impl_->config.threads); ++i) {
    impl_->threads.emplace_back([this] { impl_->io.run(); });
  }
}

uint16_t WebServer::port() const { return impl_->port; }

void WebServer::stop() {
  // No threads means the server was never started or was already stopped, so calling stop again
  // does nothing.
  if (impl_->threads.empty()) return;
  asio::post(impl_->io, [this] {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
  });
  // Ends run() on every io thread, then each thread is joined and the list cleared.
  impl_->io.stop();
  for (auto& thread : impl_->threads) thread.join();
  impl_->threads.clear();
}

}  // namespace quill::host
