// Phoenix frame codecs (see phoenix_frame.h).
#include "realtime/phoenix_frame.h"

#include <array>

namespace quill::server {
namespace {

using nlohmann::json;

constexpr unsigned char kPushKind = 3;
constexpr unsigned char kBroadcastKind = 4;
// The header is the kind byte, five one-byte lengths (join_ref, ref, topic, event, metadata) and
// one encoding byte.
constexpr size_t kPushHeader = 7;
// A field length must fit in one byte.
constexpr size_t kMaxField = 255;

// A ref is a string or null; realtime clients never send numbers, but tolerate them.
bool readRef(const json& value, std::optional<std::string>& out) {
  // A missing or null ref leaves `out` unset. An integer becomes its decimal text; any other type
  // rejects the frame.
  if (value.is_null()) return true;
  if (value.is_string()) out = value.get<std::string>();
  else if (value.is_number_integer()) out = std::to_string(value.get<int64_t>());
  else return false;
  return true;
}

json refJson(const std::optional<std::string>& ref) { return ref ? json(*ref) : json(nullptr); }

bool complete(PhoenixMessage& m, const json& topic, const json& event, const json& payload) {
  // Requiring an object payload keeps PhoenixMessage's rule that `payload` is always an object.
  if (!topic.is_string() || !event.is_string() || !payload.is_object()) return false;
  m.topic = topic.get<std::string>();
  m.event = event.get<std::string>();
  m.payload = payload;
  return true;
}

std::optional<PhoenixMessage> fromObject(const json& frame) {
  if (!frame.is_object()) return std::nullopt;
  PhoenixMessage m;
  // Missing keys read as null. Absent refs are therefore accepted, but a missing topic, event or
  // payload fails.
  const json none;
  auto field = [&](const char* key) -> const json& {
    auto it = frame.find(key);
    return it == frame.end() ? none : *it;
  };
  if (!readRef(field("join_ref"), m.joinRef) || !readRef(field("ref"), m.ref)) return std::nullopt;
  if (!complete(m, field("topic"), field("event"), field("payload"))) return std::nullopt;
  return m;
}

std::optional<PhoenixMessage> fromArray(const json& frame) {
  // The array order is join_ref, ref, topic, event, payload.
  if (!frame.is_array() || frame.size() != 5) return std::nullopt;
  PhoenixMessage m;
  if (!readRef(frame[0], m.joinRef) || !readRef(frame[1], m.ref)) return std::nullopt;
  if (!complete(m, frame[2], frame[3], frame[4])) return std::nullopt;
  return m;
}

}  // namespace

std::optional<Serializer> serializerFor(std::optional<std::string> vsn) {
  // An absent or empty vsn means 1.0.0; any other unknown version is refused.
  if (!vsn || vsn->empty() || *vsn == "1.0.0") return Serializer::V1;
  if (*vsn == "2.0.0") return Serializer::V2;
  return std::nullopt;
}

std::optional<PhoenixMessage> decodeText(Serializer serializer, std::string_view frame) {
  const json parsed = json::parse(frame, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return serializer == Serializer::V1 ? fromObject(parsed) : fromArray(parsed);
}

std::string encodeText(Serializer serializer, const PhoenixMessage& message) {
  json frame;
  // V1 frames carry no join_ref; V2 arrays carry both refs.
  if (serializer == Serializer::V1) {
    frame = {{"topic", message.topic},
             {"event", message.event},
             {"payload", message.payload},
             {"ref", refJson(message.ref)}};
  } else {
    frame = json::array({refJson(message.joinRef), refJson(message.ref), message.topic,
                         message.event, message.payload});
  }
  return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<BinaryBroadcast> decodeBinary(std::string_view frame) {
  if (frame.size() < kPushHeader || static_cast<unsigned char>(frame[0]) != kPushKind) {
    return std::nullopt;
  }
  std::array<size_t, 5> lengths{};
  size_t total = kPushHeader;
  for (size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = static_cast<unsigned char>(frame[1 + i]);
    total += lengths[i];
  }
  const unsigned char encoding = static_cast<unsigned char>(frame[6]);
  // Example: lengths 1, 1, 12, 6 and 0 give a total of 7 + 20 = 27, so a 27-byte frame holds an
  // empty payload. An encoding byte other than 0 (raw) or 1 (JSON) is refused.
  if (total > frame.size() || encoding > 1) return std::nullopt;
  size_t pos = kPushHeader;
  auto take = [&](size_t length) {
    std::string part(frame.substr(pos, length));
    pos += length;
    return part;
  };
  BinaryBroadcast b;
  std::string joinRef = take(lengths[0]);
  std::string ref = take(lengths[1]);
  // Empty refs stay unset rather than becoming empty strings.
  if (!joinRef.empty()) b.joinRef = std::move(joinRef);
  if (!ref.empty()) b.ref = std::move(ref);
  b.topic = take(lengths[2]);
  b.event = take(lengths[3]);
  take(lengths[4]);  // client metadata is not relayed
  b.json = encoding == 1;
  // Everything after the five fields is the payload.
  b.payload = std::string(frame.substr(pos));
  // The topic is required, and a payload marked JSON must parse.
  if (b.topic.empty() || (b.json && json::parse(b.payload, nullptr, false).is_discarded())) {
    return std::nullopt;
  }
  return b;
}

std::optional<std::string> encodeBinary(const BinaryBroadcast& broadcast) {
  // Lengths over 255 would not fit their length byte, so such a broadcast is refused.
  if (broadcast.topic.size() > kMaxField || broadcast.event.size() > kMaxField) return std::nullopt;
  std::string out;
  out.reserve(5 + broadcast.topic.size() + broadcast.event.size() + broadcast.payload.size());
  // The outgoing header has five bytes: kind 4, topic length, event length, a zero metadata length
  // and the encoding flag. It carries no refs.
  out.push_back(static_cast<char>(kBroadcastKind));
  out.push_back(static_cast<char>(broadcast.topic.size()));
  out.push_back(static_cast<char>(broadcast.event.size()));
  out.push_back(0);  // no metadata
  out.push_back(static_cast<char>(broadcast.json ? 1 : 0));
  out += broadcast.topic;
  out += broadcast.event;
  out += broadcast.payload;
  return out;
}

}  // namespace quill::server
