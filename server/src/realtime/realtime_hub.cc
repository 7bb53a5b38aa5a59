// RealtimeHub (see realtime_hub.h): the channel protocol.
#include "realtime/realtime_hub.h"

#include <algorithm>

#include "realtime/topic_access.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

constexpr std::string_view kTopicPrefix = "realtime:";
// These are the WebSocket close codes for unsupported data and invalid payload data.
constexpr uint16_t kUnsupportedData = 1003;
constexpr uint16_t kInvalidPayload = 1007;

// Returns a shared null for a non-object or a missing key. Lookups can therefore be chained, as in
// member(member(payload, "config"), "broadcast"), without checking each level.
const json& member(const json& object, const char* key) {
  static const json none;
  if (!object.is_object()) return none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

// Any value that is not a JSON boolean, such as the string "true", gives the fallback.
bool flag(const json& object, const char* key, bool fallback) {
  const json& value = member(object, key);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

std::string text(const json& object, const char* key) {
  const json& value = member(object, key);
  return value.is_string() ? value.get<std::string>() : "";
}

// Only called on topics that passed the prefix check in join.
std::string channelName(const std::string& topic) { return topic.substr(kTopicPrefix.size()); }

}  // namespace

RealtimeHub::RealtimeHub(Keys keys, Storage& storage) : keys_(std::move(keys)), storage_(storage) {}

// Socket ids and channel ids come from the same counter, so no socket id equals a channel id.
uint64_t RealtimeHub::connect(std::shared_ptr<WebSocketPeer> peer, Serializer serializer) {
  std::lock_guard lock(mutex_);
  const uint64_t id = nextId_++;
  sockets_[id] = Socket{std::move(peer), serializer, {}};
  return id;
}

void RealtimeHub::disconnect(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = sockets_.find(id);
  if (it == sockets_.end()) return;
  // Channels are removed one by one, without phx_close since the socket is gone. Each removal
  // pushes a presence leave to the channels that remain.
  while (!it->second.channels.empty()) {
    removeChannel(it->second, it->second.channels.begin()->first, false);
  }
  sockets_.erase(it);
}

void RealtimeHub::receive(uint64_t id, std::string_view frame, bool binary) {
  std::lock_guard lock(mutex_);
  auto it = sockets_.find(id);
  if (it == sockets_.end()) return;
  Socket& socket = it->second;
  if (binary) {
    // Binary frames are only accepted on 2.0.0 sockets; a binary frame on a 1.0.0 socket closes it
    // with 1003.
    auto broadcast = socket.serializer == Serializer::V2 ? decodeBinary(frame) : std::nullopt;
    if (!broadcast) return socket.peer->close(kUnsupportedData, "unsupported binary frame");
    return relayBinary(socket, *broadcast);
  }
  auto message = decodeText(socket.serializer, frame);
  if (!message) return socket.peer->close(kInvalidPayload, "malformed message");
  handle(socket, *message);
}

void RealtimeHub::handle(Socket& socket, const PhoenixMessage& message) {
  // On the "phoenix" topic only heartbeat gets a reply; any other event there is dropped silently.
  if (message.topic == "phoenix") {
    if (message.event == "heartbeat") reply(socket, message, "ok", json::object());
    return;
  }
  // Join is checked before the channel lookup because it applies both to new topics and to topics
  // already joined.
  if (message.event == "phx_join") return join(socket, message);
  auto channel = socket.channels.find(message.topic);
  if (channel == socket.channels.end()) {
    // Leaving a topic that was never joined is still answered ok.
    if (message.event == "phx_leave") return reply(socket, message, "ok", json::object());
    return reply(socket, message, "error", {{"reason", "unmatched topic"}});
  }
  if (message.event == "phx_leave") return leave(socket, message);
  if (message.event == "access_token") return updateToken(socket, channel->second, message);
  if (message.event == "broadcast") return relayBroadcast(socket, channel->second, message);
  if (message.event == "presence") return presence(socket, channel->second, message);
  reply(socket, message, "error", {{"reason", "unknown event '" + message.event + "'"}});
}

// The checks run in this order: prefix, non-empty name, channel limit, token, storage permission,
// bindings. Any failure replies with an error and leaves an existing channel of the same topic
// untouched, since it is only removed further down.
void RealtimeHub::join(Socket& socket, const PhoenixMessage& message) {
  if (message.topic.rfind(kTopicPrefix, 0) != 0) {
    return reply(socket, message, "error", {{"reason", "unmatched topic"}});
  }
  if (message.topic.size() == kTopicPrefix.size()) {
    return reply(socket, message, "error",
                 {{"reason", "TopicNameRequired: You must provide a topic name"}});
  }
  const bool rejoin = socket.channels.count(message.topic) > 0;
  // A rejoin is exempt from the limit because it replaces its old channel rather than adding one.
  if (!rejoin && socket.channels.size() >= kMaxChannelsPerSocket) {
    return reply(socket, message, "error",
                 {{"reason", "ChannelRateLimitReached: Too many channels"}});
  }
  const json& config = member(message.payload, "config");
  auto identity = checkAccessToken(text(message.payload, "access_token"), keys_, nowSeconds());
  if (!identity) return reply(socket, message, "error", {{"reason", identity.error()}});
  // One read while the hub is held: joins are rare next to the changes it carries.
  if (!channelAllowed(storage_, channelName(message.topic), identity->userId)) {
    return reply(socket, message, "error",
                 {{"reason", "Unauthorized: You do not have permissions to read from this "
                             "Channel topic: " +
                                 channelName(message.topic)}});
  }
  // Each join takes a new id. Pushes planned for the old channel on a rejoin therefore fail the id
  // check in deliver and are dropped.
  Channel channel{nextId_++, message.topic, message.joinRef, std::move(*identity),
                  {},        false,         false,           ""};
  json echoed = json::array();
  const json& requested = member(config, "postgres_changes");
  // A missing or non-array postgres_changes means no bindings. A single invalid binding fails the
  // whole join.
  for (const auto& entry : requested.is_array() ? requested : json::array()) {
    auto binding = parseBinding(entry);
    if (!binding) return reply(socket, message, "error", {{"reason", binding.error()}});
    echoed.push_back(binding->echo);
    channel.bindings.push_back(std::move(*binding));
  }
  const json& broadcast = member(config, "broadcast");
  channel.self = flag(broadcast, "self", false);
  channel.ack = flag(broadcast, "ack", false);
  const json& presenceConfig = member(config, "presence");
  channel.presenceKey = text(presenceConfig, "key");
  // Without a key, each channel gets a random presence key of its own.
  if (channel.presenceKey.empty()) channel.presenceKey = randomUuid();
  // The old channel is ended (phx_close and presence leave) before the new one is stored; its
  // tracked presence is not carried over.
  if (rejoin) removeChannel(socket, message.topic, true);
  // The reference stays valid across the pushes below because std::map does not move its elements.
  const Channel& joined = socket.channels[message.topic] = std::move(channel);
  reply(socket, message, "ok", {{"postgres_changes", std::move(echoed)}});
  if (!joined.bindings.empty()) {
    push(socket, joined, "system",
         {{"extension", "postgres_changes"},
          {"status", "ok"},
          {"message", "Subscribed to PostgreSQL"},
          {"channel", channelName(joined.topic)}});
  }
  // Presence defaults to enabled when the flag is absent or not a boolean.
  if (flag(presenceConfig, "enabled", true)) {
    push(socket, joined, "presence_state", presence_.state(joined.topic));
  }
}

void RealtimeHub::leave(Socket& socket, const PhoenixMessage& message) {
  // The ok reply goes out before removeChannel sends phx_close, so the client sees the reply
  // first.
  reply(socket, message, "ok", json::object());
  removeChannel(socket, message.topic, true);
}

// `topic` is taken by value because callers such as updateToken pass the topic of the very channel
// that is erased here.
void RealtimeHub::removeChannel(Socket& socket, std::string topic, bool sendClose) {
  auto it = socket.channels.find(topic);
  if (it == socket.channels.end()) return;
  const Channel channel = std::move(it->second);
  socket.channels.erase(it);
  if (sendClose) {
    // phx_close carries the channel's join ref as both its join ref and its ref.
    PhoenixMessage close{channel.joinRef, channel.joinRef, topic, "phx_close", json::object()};
    socket.peer->send(encodeText(socket.serializer, close), false);
  }
  // The leave is pushed after the erase, so only the channels that remain on the topic receive it.
  if (auto diff = presence_.untrack(topic, channel.id)) pushPresenceDiff(topic, *diff);
}

void RealtimeHub::updateToken(Socket& socket, Channel& channel, const PhoenixMessage& message) {
  const std::string token = text(message.payload, "access_token");
  // An empty token, or one starting with "sb_", is ignored and the current identity is kept. Only
  // a token that fails the check ends the channel.
  if (token.empty() || token.rfind("sb_", 0) == 0) return;
  auto identity = checkAccessToken(token, keys_, nowSeconds());
  if (identity) {
    channel.identity = std::move(*identity);
    return;
  }
  push(socket, channel, "system",
       {{"extension", "system"},
        {"status", "error"},
        {"message", identity.error()},
        {"channel", channelName(channel.topic)}});
  removeChannel(socket, channel.topic, true);
}

void RealtimeHub::relayBroadcast(Socket& sender, const Channel& from,
                                 const PhoenixMessage& message) {
  forEachChannel(message.topic, [&](Socket& socket, const Channel& channel) {
    // The sender receives its own broadcast only when it joined with self set.
    if (&socket == &sender && !from.self) return;
    PhoenixMessage out{std::nullopt, std::nullopt, channel.topic, "broadcast", message.payload};
    socket.peer->send(encodeText(socket.serializer, out), false);
  });
  // Other instances receive the client's payload as it was sent. The ack comes only after local
  // delivery and the relay.
  if (relay_) relay_(message.topic, message.payload);
  if (from.ack) reply(sender, message, "ok", json::object());
}

void RealtimeHub::relayBinary(Socket& sender, const BinaryBroadcast& broadcast) {
  // A request is rebuilt from the frame's refs so that error and ack replies can be addressed the
  // way text ones are.
  PhoenixMessage request{broadcast.joinRef, broadcast.ref, broadcast.topic, "broadcast",
                         json::object()};
  auto from = sender.channels.find(broadcast.topic);
  if (from == sender.channels.end()) {
    return reply(sender, request, "error", {{"reason", "unmatched topic"}});
  }
  // The frame is encoded once for all 2.0.0 receivers. If encoding fails, they get nothing, while
  // 1.0.0 receivers still get the text form.
  const auto binary = encodeBinary(broadcast);
  forEachChannel(broadcast.topic, [&](Socket& socket, const Channel& channel) {
    if (&socket == &sender && !from->second.self) return;
    if (socket.serializer == Serializer::V2) {
      if (binary) socket.peer->send(*binary, true);
      return;
    }
    // 1.0.0 receivers get a JSON payload parsed back into a text broadcast, wrapped in the same
    // type/event/payload body that broadcast() builds.
    if (!broadcast.json) return;  // raw bytes cannot travel in a 1.0.0 frame
    PhoenixMessage out{std::nullopt,
                       std::nullopt,
                       channel.topic,
                       "broadcast",
                       {{"type", "broadcast"},
                        {"event", broadcast.event},
                        {"payload", json::parse(broadcast.payload)}}};
    socket.peer->send(encodeText(socket.serializer, out), false);
  });
  if (relay_ && broadcast.json) {
    relay_(broadcast.topic, {{"type", "broadcast"},
                             {"event", broadcast.event},
                             {"payload", json::parse(broadcast.payload, nullptr, false)}});
  }
  if (from->second.ack) reply(sender, request, "ok", json::object());
}

void RealtimeHub::presence(Socket& socket, Channel& channel, const PhoenixMessage& message) {
  const std::string event = text(message.payload, "event");
  std::optional<json> diff;
  // The tracked state is the inner "payload" object, stored under the presence key fixed at join.
  if (event == "track") {
    const json& state = member(message.payload, "payload");
    if (!state.is_object()) {
      return reply(socket, message, "error", {{"reason", "Presence track payload must be a map"}});
    }
    diff = presence_.track(channel.topic, channel.id, channel.presenceKey, state);
  } else if (event == "untrack") {
    // Untracking with nothing tracked still replies ok but pushes no diff.
    diff = presence_.untrack(channel.topic, channel.id);
  } else {
    return reply(socket, message, "error", {{"reason", "presence event must be track or untrack"}});
  }
  // The ok reply precedes the diff, and the diff also reaches the channel that caused it.
  reply(socket, message, "ok", json::object());
  if (diff) pushPresenceDiff(channel.topic, *diff);
}

// This works in three phases: plan under the mutex, run the read check with the mutex released,
// then deliver under the mutex again. The read check is skipped when no planned push needs it.
void RealtimeHub::publishChanges(const CommittedChanges& committed) {
  std::vector<PlannedPush> plan;
  {
    std::lock_guard lock(mutex_);
    plan = planPushes(committed, nowSeconds());
  }
  std::vector<ReadQuestion> questions;
  for (const auto& planned : plan) {
    if (planned.needsReadCheck) questions.push_back({planned.change, planned.userId});
  }
  const ReadAnswers readable = questions.empty() ? ReadAnswers{}
                                                 : readableChanges(storage_, committed, questions);
  std::lock_guard lock(mutex_);
  // The time is taken again here, so an identity that expired during the read check is refused.
  deliver(plan, readable, committed, nowSeconds());
}

std::vector<RealtimeHub::PlannedPush> RealtimeHub::planPushes(const CommittedChanges& committed,
                                                              int64_t now) {
  std::vector<PlannedPush> plan;
  for (size_t index = 0; index < committed.changes.size(); ++index) {
    const RowChange& change = committed.changes[index];
    for (auto& [id, socket] : sockets_) {
      for (auto& [topic, channel] : socket.channels) {
        // Channels without bindings, or whose identity has expired, get no changes.
        if (channel.bindings.empty() || !identityValid(channel.identity, now)) continue;
        const Receipt receipt = canReceive(change, channel.identity.userId);
        if (receipt == Receipt::Never) continue;
        json ids = json::array();
        for (const auto& binding : channel.bindings) {
          if (bindingMatches(binding, change) &&
              std::find(ids.begin(), ids.end(), json(binding.id)) == ids.end()) {
            ids.push_back(binding.id);
          }
        }
        if (ids.empty()) continue;
        plan.push_back({id, topic, channel.id, channel.identity.userId, index, std::move(ids),
                        receipt == Receipt::IfReadable});
      }
    }
  }
  return plan;
}

void RealtimeHub::deliver(std::vector<PlannedPush>& plan, const ReadAnswers& readable,
                          const CommittedChanges& committed, int64_t now) {
  // Each change's data is rendered at most once and shared by every channel it goes to.
  std::vector<std::optional<json>> data(committed.changes.size());
  for (auto& planned : plan) {
    // Answers are keyed by change and user, so two channels of the same user share one answer.
    if (planned.needsReadCheck && !readable.count({planned.change, planned.userId})) continue;
    auto socket = sockets_.find(planned.socket);
    if (socket == sockets_.end()) continue;
    auto channel = socket->second.channels.find(planned.topic);
    if (channel == socket->second.channels.end() || channel->second.id != planned.channel ||
        channel->second.identity.userId != planned.userId ||
        !identityValid(channel->second.identity, now)) {
      continue;  // left, rejoined or re-identified since the plan was made
    }
    auto& rendered = data[planned.change];
    if (!rendered) rendered = changeData(committed.changes[planned.change], committed.commitMicros);
    push(socket->second, channel->second, "postgres_changes",
         {{"ids", std::move(planned.ids)}, {"data", *rendered}});
  }
}

// A REST broadcast is sent locally and relayed. deliverBroadcast does not relay, so a body from
// another instance is not sent back out.
void RealtimeHub::broadcast(const std::string& topic, const std::string& event,
                            const json& payload) {
  const json body = {{"type", "broadcast"}, {"event", event}, {"payload", payload}};
  std::lock_guard lock(mutex_);
  sendBroadcast(topic, body);
  if (relay_) relay_(topic, body);
}

void RealtimeHub::deliverBroadcast(const std::string& topic, const json& body) {
  std::lock_guard lock(mutex_);
  sendBroadcast(topic, body);
}

void RealtimeHub::relayTo(BroadcastRelay relay) {
  std::lock_guard lock(mutex_);
  relay_ = std::move(relay);
}

void RealtimeHub::sendBroadcast(const std::string& topic, const json& body) {
  forEachChannel(topic, [&](Socket& socket, const Channel& channel) {
    PhoenixMessage out{std::nullopt, std::nullopt, channel.topic, "broadcast", body};
    socket.peer->send(encodeText(socket.serializer, out), false);
  });
}

// A reply echoes the request's join ref, ref and topic, and wraps the response in {status,
// response}.
void RealtimeHub::reply(Socket& socket, const PhoenixMessage& request, const std::string& status,
                        json response) {
  PhoenixMessage out{request.joinRef,
                     request.ref,
                     request.topic,
                     "phx_reply",
                     {{"status", status}, {"response", std::move(response)}}};
  socket.peer->send(encodeText(socket.serializer, out), false);
}

void RealtimeHub::push(Socket& socket, const Channel& channel, const std::string& event,
                       json payload) {
  // Server pushes carry the channel's join ref and no ref.
  PhoenixMessage out{channel.joinRef, std::nullopt, channel.topic, event, std::move(payload)};
  socket.peer->send(encodeText(socket.serializer, out), false);
}

void RealtimeHub::pushPresenceDiff(const std::string& topic, const json& diff) {
  forEachChannel(topic, [&](Socket& socket, const Channel& channel) {
    push(socket, channel, "presence_diff", diff);
  });
}

template <typename Visit>
void RealtimeHub::forEachChannel(const std::string& topic, Visit visit) {
  // Sockets are visited in id order, and each socket has at most one channel per topic because
  // channels are keyed by topic.
  for (auto& [id, socket] : sockets_) {
    auto channel = socket.channels.find(topic);
    if (channel != socket.channels.end()) visit(socket, channel->second);
  }
}

}  // namespace quill::server
