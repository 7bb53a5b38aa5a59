// RealtimeService (see realtime_service.h).
#include "realtime/realtime_service.h"

#include "realtime/topic_access.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Connects one accepted socket to the hub; called on the socket's connection thread, in order.
class HubListener : public WebSocketListener {
 public:
  // The serializer is fixed when the upgrade is accepted, and every listener shares the service's
  // one hub.
  HubListener(RealtimeHub& hub, Serializer serializer) : hub_(hub), serializer_(serializer) {}
  void onOpen(std::shared_ptr<WebSocketPeer> peer) override {
    // The hub's id for this socket is kept, and every later message and the close are passed to
    // the hub under that id.
    socket_ = hub_.connect(std::move(peer), serializer_);
  }
  void onMessage(std::string_view data, bool binary) override {
    // The frame goes to the hub unchanged, with the flag saying whether it arrived as binary.
    hub_.receive(socket_, data, binary);
  }
  void onClose() override { hub_.disconnect(socket_); }

 private:
  RealtimeHub& hub_;
  Serializer serializer_;
  // Zero until onOpen stores the id that connect returns.
  uint64_t socket_ = 0;
};

// A 400 reply whose JSON body carries the text under "message".
Response badRequest(const std::string& message) {
  return Response::json(400, {{"message", message}});
}

// One message of a REST broadcast; `topic` already carries the "realtime:" prefix.
struct OutgoingBroadcast {
  std::string topic;
  std::string event;
  json payload;
};

// Every message of the body, or the reason the body is refused (then nothing is sent).
tl::expected<std::vector<OutgoingBroadcast>, std::string> parseMessages(const std::string& body) {
  // Parsing does not throw, so invalid JSON gives a discarded value, which is not an object and is
  // refused by the first check.
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("messages") || !parsed["messages"].is_array()) {
    return tl::unexpected(std::string("body must be an object with a \"messages\" array"));
  }
  std::vector<OutgoingBroadcast> out;
  for (const auto& message : parsed["messages"]) {
    if (!message.is_object()) return tl::unexpected(std::string("each message must be an object"));
    // A missing topic or event becomes null, which the string check below refuses.
    const json topic = message.value("topic", json());
    const json event = message.value("event", json());
    // Only a missing payload defaults to an empty object; an explicit `"payload": null` is kept as
    // null and refused below.
    const json payload = message.value("payload", json::object());
    // An empty event is accepted, but an empty topic is not.
    if (!topic.is_string() || topic.get<std::string>().empty() || !event.is_string()) {
      return tl::unexpected(std::string("each message needs a topic and an event"));
    }
    if (!payload.is_object())
      return tl::unexpected(std::string("a message payload must be an object"));
    // A topic such as "room" becomes "realtime:room", the form that sockets join.
    out.push_back({"realtime:" + topic.get<std::string>(), event.get<std::string>(), payload});
  }
  return out;
}

}  // namespace

RealtimeService::RealtimeService(const Keys& keys, ChangeFeed& feed, Storage& storage,
                                 PeerFanout* fanout, PeerFanout::LogLine log)
    : keys_(keys), feed_(feed), storage_(storage), hub_(keys, storage), fanout_(fanout) {
  // The subscription id is kept so the destructor can unsubscribe.
  subscription_ = feed_.subscribe([this](const CommittedChanges& c) { hub_.publishChanges(c); });
  if (!fanout_) return;
  // The lambda captures the fan-out pointer rather than `this`, and hands each hub broadcast to
  // the other instances.
  hub_.relayTo([fanout](const std::string& topic, const json& body) {
    fanout->shareBroadcast(topic, body);
  });
  // Another instance's commits take a place in the feed like this instance's own.
  fanout_->listen(storage,
                  {[this](const CommittedChanges& c) { feed_.publish(feed_.reserve(), c); },
                   [this](const std::string& topic, const json& body) {
                     // Broadcasts from other instances go to local sockets through
                     // deliverBroadcast, not through broadcast, which restBroadcast uses.
                     hub_.deliverBroadcast(topic, body);
                   },
                   std::move(log)});
}

// Fan-out listening stops before the feed subscription ends; both sets of callbacks capture
// `this`.
RealtimeService::~RealtimeService() {
  if (fanout_) fanout_->stopListening();
  feed_.unsubscribe(subscription_);
}

UpgradeResult RealtimeService::upgrade(const Request& request, std::string_view path) {
  if (path != "/websocket") {
    return tl::unexpected(Response::json(404, {{"message", "no route matched with those values"}}));
  }
  // The apikey query parameter takes precedence over the header.
  const auto key = request.param("apikey") ? request.param("apikey") : request.header("apikey");
  // Only the anon key opens a socket, and an empty key counts as missing.
  if (!key || key->empty() || *key != keys_.anonKey) {
    // The failure kind is NoApiKey when the key is absent or empty and InvalidApiKey otherwise;
    // the JWT fields are filled with fixed values.
    return tl::unexpected(apiKeyFailureResponse(CallerFailure{
        !key || key->empty() ? CallerFailure::Kind::NoApiKey : CallerFailure::Kind::InvalidApiKey,
        JwtFailure::Malformed, ""}));
  }
  // The vsn parameter picks the framing; a version with no serializer, such as 3.0.0, gets a 400.
  const auto serializer = serializerFor(request.param("vsn"));
  if (!serializer) return tl::unexpected(badRequest("unsupported vsn (use 1.0.0 or 2.0.0)"));
  return std::make_shared<HubListener>(hub_, *serializer);
}

Response RealtimeService::handle(const Request& request, std::string_view path) {
  if (path == "/api/broadcast") {
    if (request.method != "POST") return Response::json(405, {{"message", "use POST"}});
    return restBroadcast(request);
  }
  // A plain request to the socket path gets a 400 rather than the 404 that other paths get.
  if (path == "/websocket") return badRequest("expected a WebSocket upgrade");
  return Response::json(404, {{"message", "no route matched with those values"}});
}

Response RealtimeService::restBroadcast(const Request& request) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (!caller) {
    // A bad token gets 401 with its reason; every other caller failure is answered by
    // apiKeyFailureResponse.
    if (caller.error().kind != CallerFailure::Kind::BadToken) {
      return apiKeyFailureResponse(caller.error());
    }
    return Response::json(401, {{"message", "Invalid JWT: " + caller.error().reason}});
  }
  // The whole body is parsed before anything is sent, so a single malformed message refuses the
  // request.
  auto messages = parseMessages(request.body);
  if (!messages) return badRequest(messages.error());
  // Every channel is checked before any message goes out; one forbidden topic returns 403, and
  // none of the messages is sent.
  for (const auto& m : *messages) {
    // The prefix added by parseMessages is dropped, so "realtime:note:abc" is checked as
    // "note:abc".
    const std::string channel = m.topic.substr(std::string_view("realtime:").size());
    if (!channelAllowed(storage_, channel, caller->userId)) {
      return Response::json(403, {{"message", "not allowed to broadcast on " + channel}});
    }
  }
  for (const auto& m : *messages) hub_.broadcast(m.topic, m.event, m.payload);
  return Response::empty(202);
}

}  // namespace quill::server
