// libFuzzer target for the realtime socket's Phoenix frames: each input is read as a text frame
// of both serializers (1.0.0 objects, 2.0.0 arrays) and as a binary broadcast push. A frame that
// decodes must encode to a frame that decodes to the same message; a binary push must come back
// unchanged through the push layout, and its relay (kind 4) must have the size its fields give.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "realtime/phoenix_frame.h"

namespace quill::server {
namespace {

using fuzz::require;

bool sameMessage(const PhoenixMessage& a, const PhoenixMessage& b, bool withJoinRef) {
  return (!withJoinRef || a.joinRef == b.joinRef) && a.ref == b.ref && a.topic == b.topic &&
         a.event == b.event && a.payload == b.payload;
}

void checkText(Serializer serializer, std::string_view frame) {
  const auto message = decodeText(serializer, frame);
  if (!message) return;
  require(message->payload.is_object(), "a decoded payload is an object");
  const auto again = decodeText(serializer, encodeText(serializer, *message));
  require(again.has_value(), "an encoded message decodes");
  // 1.0.0 frames carry no join_ref when the server writes them.
  require(sameMessage(*message, *again, serializer == Serializer::V2),
          "an encoded message decodes to itself");
}

// The kind 3 layout a client writes: kind, five field lengths, encoding, then the fields.
std::string pushFrame(const BinaryBroadcast& broadcast) {
  const std::string joinRef = broadcast.joinRef.value_or("");
  const std::string ref = broadcast.ref.value_or("");
  std::string frame{3};
  for (const std::string* field : {&joinRef, &ref, &broadcast.topic, &broadcast.event}) {
    frame.push_back(static_cast<char>(field->size()));
  }
  frame.push_back(0);  // no metadata
  frame.push_back(static_cast<char>(broadcast.json ? 1 : 0));
  return frame + joinRef + ref + broadcast.topic + broadcast.event + broadcast.payload;
}

void checkBinary(std::string_view frame) {
  const auto broadcast = decodeBinary(frame);
  if (!broadcast) return;
  require(!broadcast->topic.empty(), "a decoded push names its topic");
  require(!broadcast->joinRef || !broadcast->joinRef->empty(), "a present join ref is not empty");
  require(!broadcast->ref || !broadcast->ref->empty(), "a present ref is not empty");
  const auto again = decodeBinary(pushFrame(*broadcast));
  require(again && again->joinRef == broadcast->joinRef && again->ref == broadcast->ref &&
              again->topic == broadcast->topic && again->event == broadcast->event &&
              again->json == broadcast->json && again->payload == broadcast->payload,
          "a push written again decodes to itself");
  const auto relay = encodeBinary(*broadcast);
  require(relay && relay->size() == 5 + broadcast->topic.size() + broadcast->event.size() +
                                        broadcast->payload.size(),
          "a decoded push can be relayed whole");
}

}  // namespace
}  // namespace quill::server

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill::server;
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  checkText(Serializer::V1, frame);
  checkText(Serializer::V2, frame);
  checkBinary(frame);
  return 0;
}
