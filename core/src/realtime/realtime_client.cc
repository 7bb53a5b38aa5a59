// RealtimeClient (see realtime_client.h): the connection loop, the frame writer, the heartbeat,
// the joins and the dispatch of the server's messages to the channels.
#include "realtime/realtime_client.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <map>
#include <optional>

#include "backend/url_encoding.h"

namespace quill {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using tcp = asio::ip::tcp;

namespace {

// Prepended to each channel's name to form the topic that outgoing frames carry and that dispatch
// matches incoming messages against.
constexpr const char* kTopicPrefix = "realtime:";
// Bounds the TCP connect and, for TLS, the TLS handshake as well; the WebSocket handshake then
// runs under Beast's suggested client timeouts instead.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

// The parts of the configured base URL that connectOnce needs to resolve, connect and build the
// socket path.
struct Endpoint {
  bool secure = false;
  std::string host;
  std::string port;
  std::string prefix;  // a path before /realtime/v1, without a trailing slash
};

// "http(s)://host[:port][/prefix]"; nothing for any other form.
std::optional<Endpoint> parseEndpoint(const std::string& url) {
  Endpoint endpoint;
  std::string rest;
  // rfind at position 0 is a prefix test; the scheme decides both TLS and the default port.
  if (url.rfind("https://", 0) == 0) {
    endpoint.secure = true;
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else {
    return std::nullopt;
  }
  const auto slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  endpoint.prefix = slash == std::string::npos ? "" : rest.substr(slash);
  while (!endpoint.prefix.empty() && endpoint.prefix.back() == '/') endpoint.prefix.pop_back();
  const auto bracket = authority.find(']');
  const auto colon = authority.rfind(':');
  const bool hasPort = colon != std::string::npos &&
                       (bracket == std::string::npos || colon > bracket);
  endpoint.host = authority.substr(0, hasPort ? colon : std::string::npos);
  // Drops the first and last character of a bracketed host, leaving the bare address.
  if (endpoint.host.size() > 1 && endpoint.host.front() == '[') {
    endpoint.host = endpoint.host.substr(1, endpoint.host.size() - 2);
  }
  endpoint.port = hasPort ? authority.substr(colon + 1) : (endpoint.secure ? "443" : "80");
  if (endpoint.host.empty() || endpoint.port.empty()) return std::nullopt;
  return endpoint;
}

// The socket's path and query: the anonymous key and protocol 1.0.0 (JSON object frames).
std::string socketTarget(const Endpoint& endpoint, const std::string& apiKey) {
  // The prefix comes first, so a backend served under "/base" gets
  // "/base/realtime/v1/websocket?...".
  return endpoint.prefix + "/realtime/v1/websocket?" +
         encodeQuery({{"apikey", apiKey}, {"vsn", "1.0.0"}});
}

// Refused survives reconnections: session skips refused channels, and only sendToken (a token
// change) moves them back to Idle.
enum class JoinState { Idle, Joining, Joined, Refused };

// What a join asks for, as realtime-js sends it.
json joinPayload(const ChannelSpec& spec, const std::string& token) {
  // ack false means broadcasts are not acknowledged by the server; self decides whether this
  // client hears its own broadcasts.
  json config = {{"broadcast", {{"ack", false}, {"self", spec.receiveOwnBroadcasts}}},
                 {"presence", {{"key", spec.presenceKey}, {"enabled", spec.presence}}},
                 {"postgres_changes", spec.postgresChanges},
                 {"private", false}};
  // The token is whatever bearer() produced: the user's access token or, failing that, the
  // anonymous key.
  return {{"config", std::move(config)}, {"access_token", token}};
}

// Per-subscription state kept in Impl::channels; joinRef changes with each join and tags every
// later frame of that join, and tracked is kept across reconnections so it can be sent again after
// each successful join.
struct Channel {
  ChannelSpec spec;
  ChannelHandlers handlers;
  std::string topic;
  std::string joinRef;  // the ref of the current join
  JoinState state = JoinState::Idle;
  // The map handed to onPresence; emptied at each join and when a session ends.
  json presence = json::object();
  std::optional<json> tracked;
};

std::string textOf(const json& object, const char* key) {
  auto it = object.find(key);
  // A missing key or a non-string value reads as "", so callers compare against empty text instead
  // of checking.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The array under `key` of an object, or an empty array.
json arrayAt(const json& object, const char* key) {
  // Checking is_object first lets callers pass any value, such as a null or an array element, and
  // still get the empty default.
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_array() ? *it : json::array();
}

// The object under `key` of an object, or an empty object.
json objectAt(const json& object, const char* key) {
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_object() ? *it : json::object();
}

// Applies a presence diff: the metas that left go (by their phx_ref), then the joins are added.
void applyPresenceDiff(json& presence, const json& diff) {
  // Leaves are applied before joins, so a diff that replaces one key's meta (leave with the old
  // phx_ref, join with the new) ends with the new meta present.
  const json leaves = objectAt(diff, "leaves");
  for (auto it = leaves.begin(); it != leaves.end(); ++it) {
    // Leaves for keys not held are ignored, so a diff arriving before presence_state does not
    // create entries.
    if (!presence.contains(it.key())) continue;
    json& metas = presence[it.key()]["metas"];
    if (!metas.is_array()) metas = json::array();
    for (const auto& left : arrayAt(it.value(), "metas")) {
      const std::string ref = textOf(left, "phx_ref");
      // Each leaving meta removes only the first meta with the same phx_ref; a leaving meta
      // without phx_ref matches a meta that also lacks one, since both read as "".
      for (auto meta = metas.begin(); meta != metas.end(); ++meta) {
        if (textOf(*meta, "phx_ref") == ref) {
          metas.erase(meta);
          break;
        }
      }
    }
    // A key with no metas left is dropped, which is how a member who leaves disappears from the
    // map given to onPresence.
    if (metas.empty()) presence.erase(it.key());
  }
  const json joins = objectAt(diff, "joins");
  for (auto it = joins.begin(); it != joins.end(); ++it) {
    json& metas = presence[it.key()]["metas"];
    if (!metas.is_array()) metas = json::array();
    // Each meta is a copy, so phx_ref_prev is erased without touching the diff; non-object entries
    // are skipped.
    for (auto meta : arrayAt(it.value(), "metas")) {
      if (!meta.is_object()) continue;
      meta.erase("phx_ref_prev");
      metas.push_back(std::move(meta));
    }
  }
}

// One open WebSocket, plain or TLS, behind one interface. The coroutines hold it in locals:
// g++ 12 mishandles class-type parameters of member coroutines, so none is passed as one.
class Link {
 public:
  virtual ~Link() = default;
  // False once the connection has failed or ended.
  virtual asio::awaitable<bool> write(const std::string& frame) = 0;
  // Replaces text with the next whole message; false on any read failure, including the one that
  // close() causes.
  virtual asio::awaitable<bool> read(std::string& text) = 0;
  // Closes the underlying TCP socket, which makes pending reads and writes fail; that is how
  // session's read loop and the writer are brought to an end.
  virtual void close() = 0;
};

using PlainWs = websocket::stream<beast::tcp_stream>;
using SecureWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Ws is PlainWs or SecureWs; the constructor forwards its arguments (the executor, plus the TLS
// context for SecureWs) to the stream.
template <class Ws>
class WsLink : public Link {
 public:
  template <class... Args>
  explicit WsLink(Args&&... args) : ws(std::forward<Args>(args)...) {}

  asio::awaitable<bool> write(const std::string& frame) override {
    boost::system::error_code failed;
    // Every frame goes out as a text message, since each one is serialized JSON.
    ws.text(true);
    co_await ws.async_write(asio::buffer(frame), asio::redirect_error(use_awaitable, failed));
    co_return !failed;
  }
  asio::awaitable<bool> read(std::string& text) override {
    boost::system::error_code failed;
    // Emptied first because async_read appends to the buffer.
    buffer.clear();
    co_await ws.async_read(buffer, asio::redirect_error(use_awaitable, failed));
    if (failed) co_return false;
    text = beast::buffers_to_string(buffer.data());
    co_return true;
  }
  void close() override {
    boost::system::error_code ignored;
    // No WebSocket close handshake is sent; the socket is closed directly and its error ignored.
    beast::get_lowest_layer(ws).socket().close(ignored);
  }

  Ws ws;
  beast::flat_buffer buffer;
};

}  // namespace

// All state lives here and is used from coroutines that each hold shared_from_this, so it outlives
// RealtimeClient while any of them is suspended; those coroutines are spawned on loop.
struct RealtimeClient::Impl : std::enable_shared_from_this<Impl> {
  Impl(asio::any_io_executor executor, RealtimeConfig settings)
      : loop(std::move(executor)),
        config(std::move(settings)),
        wake(loop),
        pause(loop),
        beat(loop) {}

  asio::any_io_executor loop;
  RealtimeConfig config;
  std::map<ChannelId, Channel> channels;
  // Ids start at 1 and are not reused within one client.
  ChannelId nextChannel = 1;
  // One counter serves joins, messages and heartbeats, so every ref a client sends is distinct.
  uint64_t nextRef = 0;
  uint64_t generation = 0;         // counts connections; helpers of an older one stop
  std::deque<std::string> outbox;  // frames waiting for the writer
  asio::steady_timer wake;         // the writer waits on it while the outbox is empty
  asio::steady_timer pause;        // the wait between attempts
  std::optional<asio::ssl::context> tls;
  bool running = false;  // the connection loop is alive
  bool isConnected = false;
  bool stopped = false;
  std::shared_ptr<Link> link;       // the open connection; none between attempts
  asio::steady_timer beat;          // the heartbeat's wait
  std::string unansweredHeartbeat;  // the ref of the last heartbeat until its reply

  // The first call returns "1", the next "2", and so on.
  std::string ref() { return std::to_string(++nextRef); }

  void enqueue(const std::string& topic, const std::string& event, json payload,
               const std::string& joinRef, std::string messageRef = "") {
    // Join and heartbeat pass their own ref so their replies can be matched; every other frame
    // gets a fresh one here.
    if (messageRef.empty()) messageRef = ref();
    json frame = {{"topic", topic},
                  {"event", event},
                  {"payload", std::move(payload)},
                  {"ref", messageRef}};
    // Frames without a join ref, such as the heartbeat, carry a null join_ref.
    frame["join_ref"] = joinRef.empty() ? json(nullptr) : json(joinRef);
    // The replace error handler turns invalid UTF-8 into replacement characters instead of letting
    // dump throw.
    outbox.push_back(frame.dump(-1, ' ', false, json::error_handler_t::replace));
    // Wakes the writer if it is waiting on an empty outbox; if it is busy writing, the cancel has
    // no effect and it finds the frame on its next pass.
    wake.cancel();
  }

  void start() {
    // Nothing to do while a run loop is alive, after stop, or with no channels; subscribe calls
    // this on every subscription.
    if (running || stopped || channels.empty()) return;
    running = true;
    asio::co_spawn(
        loop, [self = shared_from_this()] { return self->run(); }, asio::detached);
  }

  void closeConnection() {
    // The connection ends through the resulting read failure: session cleans up and run retries
    // unless stopped or no channel is left.
    if (link) link->close();
  }

  void stop() {
    // Clearing channels and cancelling every timer makes each coroutine leave its loop at its next
    // check; connectOnce also checks stopped after each await.
    stopped = true;
    channels.clear();
    closeConnection();
    pause.cancel();
    wake.cancel();
    beat.cancel();
  }

  asio::awaitable<std::string> bearer() {
    std::string token;
    if (config.accessToken) token = co_await config.accessToken();
    if (token.empty()) token = config.apiKey;
    co_return token;
  }

  asio::awaitable<void> join(ChannelId id) {
    // The token is fetched before the lookup because the channel or the connection may be gone by
    // the time it arrives.
    const std::string token = co_await bearer();
    auto found = channels.find(id);
    // Skipped silently if the channel was unsubscribed or the connection dropped while the token
    // was awaited.
    if (found == channels.end() || !isConnected) co_return;
    Channel& channel = found->second;
    channel.joinRef = ref();
    channel.state = JoinState::Joining;
    channel.presence = json::object();
    // The join ref doubles as the message ref, so the server's phx_reply carries it in ref and
    // dispatch can tell this join's reply from any other.
    enqueue(channel.topic, "phx_join", joinPayload(channel.spec, token), channel.joinRef,
            channel.joinRef);
  }

  // Its own coroutine because the callers (subscribe, dispatch) cannot await the token fetch.
  void spawnJoin(ChannelId id) {
    asio::co_spawn(
        loop, [self = shared_from_this(), id]() { return self->join(id); }, asio::detached);
  }

  void sendTracked(Channel& channel) {
    // Nothing is sent until track has stored a state; called on each successful join and by track
    // when already joined.
    if (!channel.tracked) return;
    enqueue(channel.topic, "presence",
            {{"type", "presence"}, {"event", "track"}, {"payload", *channel.tracked}},
            channel.joinRef);
  }

  static void status(const Channel& channel, const std::string& what, const std::string& why) {
    if (auto handler = channel.handlers.onStatus) handler(what, why);
  }

  // One message from the server. Handlers are copied before they run: they may unsubscribe.
  void dispatch(const std::string& text) {
    // With exceptions disabled, malformed text yields a discarded value that fails is_object and
    // is dropped.
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    const std::string topic = textOf(message, "topic");
    const std::string event = textOf(message, "event");
    const std::string messageRef = textOf(message, "ref");
    const json payload = objectAt(message, "payload");
    // Replies on the phoenix topic answer heartbeats; a matching ref clears the pending one so the
    // next beat does not close the connection.
    if (topic == "phoenix") {
      if (messageRef == unansweredHeartbeat) unansweredHeartbeat.clear();
      return;
    }
    // The search walks channels in id order, so if two subscriptions share a name, messages reach
    // only the one with the lowest id.
    auto found = std::find_if(channels.begin(), channels.end(),
                              [&](const auto& entry) { return entry.second.topic == topic; });
    if (found == channels.end()) return;
    Channel& channel = found->second;
    const ChannelId id = found->first;
    if (event == "phx_reply") {
      // Replies to other frames (broadcasts, presence tracks, token updates) or to an earlier join
      // are ignored.
      if (messageRef != channel.joinRef || channel.state != JoinState::Joining) return;
      if (textOf(payload, "status") == "ok") {
        channel.state = JoinState::Joined;
        // Tracked presence goes out only now, after the server accepted the join.
        sendTracked(channel);
        status(channel, "SUBSCRIBED", "");
      } else {
        channel.state = JoinState::Refused;
        status(channel, "CHANNEL_ERROR", textOf(objectAt(payload, "response"), "reason"));
      }
    } else if (event == "postgres_changes") {
      if (auto handler = channel.handlers.onChange) handler(objectAt(payload, "data"));
    } else if (event == "broadcast") {
      if (auto handler = channel.handlers.onBroadcast) {
        handler(textOf(payload, "event"),
                payload.contains("payload") ? payload["payload"] : json());
      }
    } else if (event == "presence_state" || event == "presence_diff") {
      if (event == "presence_state") {
        // presence_state replaces the whole map, presence_diff edits it in place; either way the
        // handler gets the full map.
        channel.presence = payload;
      } else {
        applyPresenceDiff(channel.presence, payload);
      }
      if (auto handler = channel.handlers.onPresence) handler(channel.presence);
    } else if (event == "phx_close") {
      // Only a joined channel reports the close; one still joining or refused stays silent.
      if (channel.state != JoinState::Joined) return;
      channel.state = JoinState::Idle;
      status(channel, "CLOSED", "");
    } else if (event == "phx_error") {
      channel.state = JoinState::Idle;
      status(channel, "CHANNEL_ERROR", "channel error");
      // The status handler may have unsubscribed this channel, so the rejoin is spawned only if it
      // is still present.
      if (channels.count(id)) spawnJoin(id);
    } else if (event == "system" && textOf(payload, "status") == "error") {
      status(channel, "CHANNEL_ERROR", textOf(payload, "message"));
    }
  }

  // The frame writer of one connection: sends what waits in the outbox, in order.
  asio::awaitable<void> writer(uint64_t connection) {
    auto keep = shared_from_this();  // locals, not parameters: see Link
    // The copy keeps this writer on its own connection even after session resets link.
    auto current = link;
    // Stops once session's end or a newer session moves generation on; checked after each wake and
    // each write.
    while (connection == generation && current) {
      if (outbox.empty()) {
        boost::system::error_code ignored;
        // A timer that never expires, so only enqueue, the end of session or stop wakes the
        // writer, with the cancel error ignored.
        wake.expires_at(asio::steady_timer::time_point::max());
        co_await wake.async_wait(asio::redirect_error(use_awaitable, ignored));
        continue;
      }
      // The frame leaves the outbox before the write, so a failed write does not send it again.
      std::string frame = std::move(outbox.front());
      outbox.pop_front();
      const bool written = co_await current->write(frame);
      if (!written) {
        // An older writer whose write fails after a newer connection opened leaves the newer link
        // alone.
        if (connection == generation) closeConnection();
        co_return;
      }
    }
  }

  // A heartbeat every interval; one left unanswered until the next ends the connection.
  asio::awaitable<void> heartbeat(uint64_t connection) {
    auto keep = shared_from_this();
    while (connection == generation) {
      boost::system::error_code cancelled;
      // With the 25 s interval, a heartbeat goes out at 25 s; if its reply has not arrived by the
      // next tick at 50 s, the connection is closed.
      beat.expires_after(config.heartbeatInterval);
      co_await beat.async_wait(asio::redirect_error(use_awaitable, cancelled));
      // beat.cancel at the end of session or in stop ends the heartbeat here.
      if (cancelled || connection != generation) co_return;
      if (!unansweredHeartbeat.empty()) {
        closeConnection();
        co_return;
      }
      // The ref is stored before the frame is queued so dispatch can match the reply.
      unansweredHeartbeat = ref();
      enqueue("phoenix", "heartbeat", json::object(), "", unansweredHeartbeat);
    }
  }

  // Runs the open `link` until it ends: joins, writer, heartbeat, then reads.
  asio::awaitable<void> session() {
    auto keep = shared_from_this();
    auto current = link;
    // Raising generation retires any writer and heartbeat of an earlier connection still running.
    const uint64_t connection = ++generation;
    isConnected = true;
    unansweredHeartbeat.clear();
    // Frames queued for the previous connection, joins and leaves included, are discarded; each
    // channel is joined afresh below.
    outbox.clear();
    asio::co_spawn(loop, writer(connection), asio::detached);
    asio::co_spawn(loop, heartbeat(connection), asio::detached);
    // Ids are collected first because each join suspends on the token fetch, during which channels
    // may change.
    std::vector<ChannelId> ids;
    for (const auto& [id, channel] : channels) {
      // Refused channels wait for tokenChanged instead of being rejoined on every connection.
      if (channel.state != JoinState::Refused) ids.push_back(id);
    }
    // Joins run one after another, each with its own token fetch, and are all queued before the
    // first server message is read.
    for (ChannelId id : ids) co_await join(id);
    // If everything was unsubscribed or stop was called during the joins, closing now makes the
    // read below fail at once.
    if (channels.empty() || stopped) closeConnection();  // left while connecting
    std::string text;
    for (;;) {
      const bool received = co_await current->read(text);
      if (!received) break;
      // Handlers run synchronously inside dispatch, so one can unsubscribe or track before the
      // next read.
      dispatch(text);
    }
    // The read loop ends only on failure; moving generation on stops this connection's helpers,
    // and the cancels wake them from their waits to notice.
    ++generation;
    isConnected = false;
    link.reset();
    beat.cancel();
    wake.cancel();
    for (auto& [id, channel] : channels) {
      // Joined and joining channels fall back to Idle, so broadcast is dropped until the next
      // join; refused ones stay refused.
      if (channel.state != JoinState::Refused) channel.state = JoinState::Idle;
      channel.presence = json::object();
    }
  }

  // Opens a connection into `link`; false when it could not be opened.
  asio::awaitable<bool> connectOnce() {
    // Parsed on every attempt; a malformed URL fails each one and run keeps retrying with backoff
    // while channels exist.
    const auto endpoint = parseEndpoint(config.url);
    if (!endpoint) co_return false;
    const std::string target = socketTarget(*endpoint, config.apiKey);
    const std::string hostHeader = endpoint->host + ":" + endpoint->port;
    tcp::resolver resolver(loop);
    boost::system::error_code failed;
    auto addresses = co_await resolver.async_resolve(endpoint->host, endpoint->port,
                                                     asio::redirect_error(use_awaitable, failed));
    // stopped is checked after each await so a stop during connecting abandons the attempt without
    // setting link.
    if (failed || stopped) co_return false;
    if (!endpoint->secure) {
      auto plain = std::make_shared<WsLink<PlainWs>>(loop);
      auto& ws = plain->ws;
      beast::get_lowest_layer(ws).expires_after(kConnectTimeout);
      co_await beast::get_lowest_layer(ws).async_connect(
          addresses, asio::redirect_error(use_awaitable, failed));
      if (failed || stopped) co_return false;
      // For plain connections the timeout covered only the TCP connect.
      beast::get_lowest_layer(ws).expires_never();
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      co_await ws.async_handshake(hostHeader, target, asio::redirect_error(use_awaitable, failed));
      if (failed || stopped) co_return false;
      // link is set only after a full handshake, so session always starts with an open connection.
      link = plain;
      co_return true;
    }
    // Created on the first secure attempt and reused by later ones; peers are verified against the
    // default certificate paths.
    if (!tls) {
      tls.emplace(asio::ssl::context::tls_client);
      tls->set_default_verify_paths();
      tls->set_verify_mode(asio::ssl::verify_peer);
    }
    auto secure = std::make_shared<WsLink<SecureWs>>(loop, *tls);
    auto& ws = secure->ws;
    beast::get_lowest_layer(ws).expires_after(kConnectTimeout);
    co_await beast::get_lowest_layer(ws).async_connect(addresses,
                                                       asio::redirect_error(use_awaitable, failed));
    if (failed || stopped) co_return false;
    // SNI carries the host before the handshake, and the verify callback checks the certificate
    // against the same host name.
    SSL_set_tlsext_host_name(ws.next_layer().native_handle(), endpoint->host.c_str());
    ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(endpoint->host));
    co_await ws.next_layer().async_handshake(asio::ssl::stream_base::client,
                                             asio::redirect_error(use_awaitable, failed));
    if (failed || stopped) co_return false;
    // Here the connect timeout has covered both the TCP connect and the TLS handshake.
    beast::get_lowest_layer(ws).expires_never();
    ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    co_await ws.async_handshake(hostHeader, target, asio::redirect_error(use_awaitable, failed));
    if (failed || stopped) co_return false;
    link = secure;
    co_return true;
  }

  // Joined channels get the session's current token; refused ones try to join again with it.
  asio::awaitable<void> sendToken() {
    auto keep = shared_from_this();
    const std::string token = co_await bearer();
    // Nothing is sent if the connection dropped while the token was fetched; the next session's
    // joins fetch a fresh token.
    if (!isConnected) co_return;
    std::vector<ChannelId> refused;
    for (auto& [id, channel] : channels) {
      // Joined channels get the token in place; Joining and Idle ones will carry a token in their
      // join.
      if (channel.state == JoinState::Joined) {
        json payload = json::object();
        payload["access_token"] = token;
        enqueue(channel.topic, "access_token", std::move(payload), channel.joinRef);
      } else if (channel.state == JoinState::Refused) {
        // join sets the state to Joining again once the token arrives.
        channel.state = JoinState::Idle;
        refused.push_back(id);
      }
    }
    for (ChannelId id : refused) co_await join(id);
  }

  // Connects, runs the session, waits, and again, while channels are subscribed.
  asio::awaitable<void> run() {
    auto keep = shared_from_this();
    size_t failedInARow = 0;  // a dropped connection waits the first step, then it grows
    while (!stopped && !channels.empty()) {
      // A failed open keeps failedInARow growing; a successful one resets it, so after a dropped
      // session the first wait is the first step.
      const bool opened = co_await connectOnce();
      if (opened) {
        failedInARow = 0;
        co_await session();
      }
      if (stopped || channels.empty()) break;
      const auto wait = config.backoff.empty()
                            ? std::chrono::milliseconds(1000)
                            : config.backoff[std::min(failedInARow, config.backoff.size() - 1)];
      ++failedInARow;
      boost::system::error_code cancelled;
      pause.expires_after(wait);
      // Unsubscribing the last channel or stop cancels the wait early; the loop condition then
      // decides whether to try again.
      co_await pause.async_wait(asio::redirect_error(use_awaitable, cancelled));
    }
    // Cleared so a later subscribe can start a new loop.
    running = false;
  }
};

RealtimeClient::RealtimeClient(asio::any_io_executor loop, RealtimeConfig config)
    : impl_(std::make_shared<Impl>(std::move(loop), std::move(config))) {}

// Pending coroutines hold the Impl, not the client, and finish on the loop after stop.
RealtimeClient::~RealtimeClient() { impl_->stop(); }

RealtimeClient::ChannelId RealtimeClient::subscribe(ChannelSpec spec, ChannelHandlers handlers) {
  const ChannelId id = impl_->nextChannel++;
  Channel channel;
  // A name "room-42" becomes the topic "realtime:room-42".
  channel.topic = kTopicPrefix + spec.name;
  channel.spec = std::move(spec);
  channel.handlers = std::move(handlers);
  impl_->channels.emplace(id, std::move(channel));
  // While connected the join starts now; otherwise the next session joins it with the others.
  if (impl_->isConnected) impl_->spawnJoin(id);
  impl_->start();
  return id;
}

void RealtimeClient::unsubscribe(ChannelId id) {
  auto found = impl_->channels.find(id);
  if (found == impl_->channels.end()) return;
  const Channel& channel = found->second;
  // A leave goes out for any channel not refused, even one still joining; the channel is erased at
  // once, so later messages for its topic are dropped.
  if (impl_->isConnected && channel.state != JoinState::Refused) {
    impl_->enqueue(channel.topic, "phx_leave", json::object(), channel.joinRef);
  }
  impl_->channels.erase(found);
  // With no channel left, closing the link ends the session, and cancelling pause lets run see the
  // empty map and exit instead of retrying.
  if (impl_->channels.empty()) {
    impl_->closeConnection();
    impl_->pause.cancel();
  }
}

void RealtimeClient::track(ChannelId id, json state) {
  auto found = impl_->channels.find(id);
  if (found == impl_->channels.end()) return;
  // Stored even when not joined and replaced by each call; sent again after every successful join.
  found->second.tracked = std::move(state);
  if (found->second.state == JoinState::Joined) impl_->sendTracked(found->second);
}

void RealtimeClient::broadcast(ChannelId id, const std::string& event, json payload) {
  auto found = impl_->channels.find(id);
  // Broadcasts are not queued for later: anything sent while not joined is lost.
  if (found == impl_->channels.end() || found->second.state != JoinState::Joined) return;
  impl_->enqueue(found->second.topic, "broadcast",
                 {{"type", "broadcast"}, {"event", event}, {"payload", std::move(payload)}},
                 found->second.joinRef);
}

void RealtimeClient::tokenChanged() {
  // Runs as a coroutine on the loop because the token fetch may suspend; the captured impl keeps
  // it alive.
  asio::co_spawn(
      impl_->loop, [impl = impl_] { return impl->sendToken(); }, asio::detached);
}

bool RealtimeClient::connected() const { return impl_->isConnected; }

}  // namespace quill
