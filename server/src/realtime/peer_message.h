// The messages that server instances sharing one PostgreSQL database send each other over
// LISTEN/NOTIFY: committed row changes and broadcasts, each tagged with the sending instance's
// id. Encoding keeps every payload under PostgreSQL's limit (a change too large for one
// notification travels as its table, type, primary key and owner only). Pure functions; any
// thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "realtime/change_feed.h"

namespace quill::server {

// PostgreSQL refuses a notification payload of 8000 bytes or more.
inline constexpr size_t kMaxNotificationBytes = 7999;
// Each notification starts with the hex HMAC-SHA256 of the rest under the servers' JWT secret,
// so only instances holding it can speak on the channel.
inline constexpr size_t kSignatureChars = 64;
inline constexpr size_t kMaxMessageBytes = kMaxNotificationBytes - kSignatureChars;

struct PeerChange {
  RowChange change;
  bool keyOnly = false;  // the row holds only the primary key and owner; read the rest by key
};

struct PeerMessage {
  enum class Kind { Changes, Broadcast };
  std::string instance;  // the sender's id
  Kind kind = Kind::Changes;
  int64_t commitMicros = 0;         // Changes
  std::vector<PeerChange> changes;  // Changes, in the order the transaction made them
  std::string topic;                // Broadcast: "realtime:<name>"
  nlohmann::json body;              // Broadcast: {"type":"broadcast","event":..,"payload":..}
};

// The payloads announcing one transaction's changes, each at most `limit` bytes, in order.
std::vector<std::string> encodeChanges(const std::string& instance, int64_t commitMicros,
                                       const std::vector<RowChange>& changes,
                                       size_t limit = kMaxMessageBytes);
// The payload of one broadcast, or nothing when it does not fit in `limit` bytes.
std::optional<std::string> encodeBroadcast(const std::string& instance, const std::string& topic,
                                           const nlohmann::json& body,
                                           size_t limit = kMaxMessageBytes);
// `message` preceded by its signature under `key`.
std::string signMessage(const std::string& message, const std::string& key);
// The message of a signed payload, or nothing when its signature is not `key`'s.
std::optional<std::string_view> verifiedMessage(std::string_view payload, const std::string& key);

// A payload read back; nothing when it is not one of ours. Changes naming an unknown table are
// left out.
std::optional<PeerMessage> decodePeerMessage(std::string_view payload);

}  // namespace quill::server
