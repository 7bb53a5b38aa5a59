// Phoenix channel frames as realtime-js speaks them: serializer 1.0.0 (JSON objects), 2.0.0
// (JSON arrays, plus binary broadcast frames: kind 3 from clients, kind 4 to them). Decoding
// outside input never throws: a malformed frame yields nothing. Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quill::server {

enum class Serializer { V1, V2 };

// One channel message. Absent refs are null in JSON; `payload` is always a JSON object.
struct PhoenixMessage {
  std::optional<std::string> joinRef;
  std::optional<std::string> ref;
  std::string topic;
  std::string event;
  nlohmann::json payload = nlohmann::json::object();
};

// A broadcast carried in a binary frame: its payload bytes stay as they came.
struct BinaryBroadcast {
  std::optional<std::string> joinRef;
  std::optional<std::string> ref;
  std::string topic;
  std::string event;  // the user's event name ("cursor")
  bool json = true;   // payload encoding: JSON text, or raw bytes
  std::string payload;
};

// The serializer named by the socket's `vsn` parameter ("1.0.0", "2.0.0"); absent means 1.0.0.
std::optional<Serializer> serializerFor(std::optional<std::string> vsn);

std::optional<PhoenixMessage> decodeText(Serializer serializer, std::string_view frame);
std::string encodeText(Serializer serializer, const PhoenixMessage& message);

// Kind 3 (a client's broadcast push); anything else is refused.
std::optional<BinaryBroadcast> decodeBinary(std::string_view frame);
// Kind 4 (a broadcast to a 2.0.0 client); nothing when a field is longer than 255 bytes.
std::optional<std::string> encodeBinary(const BinaryBroadcast& broadcast);

}  // namespace quill::server
