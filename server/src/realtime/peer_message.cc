// Peer messages (see peer_message.h): {"i": instance, "k": "changes", "t": commit micros,
// "c": [{"table", "type" I|U|D, "row": {column: value}, "key_only"?}]} and
// {"i": instance, "k": "broadcast", "topic", "body"}.
#include "realtime/peer_message.h"

#include <sodium.h>

#include "quill/common/encoding.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Compact output; invalid UTF-8 in a value is replaced rather than making dump throw.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Only integer, double and string values carry over; any other alternative is written as JSON
// null.
json valueJson(const SqlValue& value) {
  if (const auto* n = std::get_if<int64_t>(&value)) return *n;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return nullptr;
}

// This is the inverse of valueJson. Null, booleans, arrays and objects all come back as an empty
// value.
SqlValue jsonValue(const json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  return std::monostate{};
}

char typeLetter(ChangeType type) {
  switch (type) {
    case ChangeType::Insert: return 'I';
    case ChangeType::Update: return 'U';
    // Any type other than Insert or Update is encoded as 'D'.
    default: return 'D';
  }
}

std::optional<ChangeType> typeOf(const std::string& letter) {
  if (letter == "I") return ChangeType::Insert;
  if (letter == "U") return ChangeType::Update;
  if (letter == "D") return ChangeType::Delete;
  // An unknown letter makes decodeChange drop the whole entry.
  return std::nullopt;
}

// The change as one JSON text; with `keyOnly`, only its primary key and owner columns.
std::string changeText(const RowChange& change, bool keyOnly) {
  const TableDef& table = *change.table;
  json row = json::object();
  // The loop stops at the shorter of the column list and the row, so a short row never reads past
  // its end.
  for (size_t i = 0; i < table.columns.size() && i < change.row.size(); ++i) {
    const std::string& name = table.columns[i].name;
    // A key-only entry keeps just the primary key and owner columns, enough for the receiver to
    // read the row again.
    if (keyOnly && name != table.primaryKey && name != table.ownerColumn) continue;
    row[name] = valueJson(change.row[i]);
  }
  json out = {{"table", table.name},
              {"type", std::string(1, typeLetter(change.type))},
              {"row", std::move(row)}};
  if (keyOnly) out["key_only"] = true;
  return dump(out);
}

std::optional<PeerChange> decodeChange(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const TableDef* table = findTable(entry.value("table", ""));
  const auto type = typeOf(entry.value("type", ""));
  const json& row = entry.contains("row") ? entry["row"] : json();
  if (!table || !type || !row.is_object()) return std::nullopt;
  // The row starts with one empty value per column, so columns missing from the JSON stay null.
  PeerChange out{{table, *type, Row(table->columns.size())}, entry.value("key_only", false)};
  for (const auto& [name, value] : row.items()) {
    const size_t index = table->columnIndex(name);
    // Names whose index falls outside the row are ignored.
    if (index < out.change.row.size()) out.change.row[index] = jsonValue(value);
  }
  return out;
}

// Hex HMAC-SHA256 of `message` under `key`.
std::string signatureOf(std::string_view message, const std::string& key) {
  // The 32-byte MAC becomes 64 hex characters, matching kSignatureChars.
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return common::hexEncode(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

}  // namespace

std::string signMessage(const std::string& message, const std::string& key) {
  return signatureOf(message, key) + message;
}

std::optional<std::string_view> verifiedMessage(std::string_view payload, const std::string& key) {
  // A payload shorter than a signature is refused before any hashing.
  if (payload.size() < kSignatureChars) return std::nullopt;
  const std::string_view message = payload.substr(kSignatureChars);
  const std::string expected = signatureOf(message, key);
  // sodium_memcmp compares in constant time. The returned view points into `payload`, so the
  // caller must keep it alive.
  if (sodium_memcmp(expected.data(), payload.data(), kSignatureChars) != 0) return std::nullopt;
  return message;
}

std::vector<std::string> encodeChanges(const std::string& instance, int64_t commitMicros,
                                       const std::vector<RowChange>& changes, size_t limit) {
  // The head and tail are fixed for one call, so `room` is what the entries of each payload may
  // use.
  const std::string head = R"({"i":)" + dump(instance) + R"(,"k":"changes","t":)" +
                           std::to_string(commitMicros) + R"(,"c":[)";
  const std::string tail = "]}";
  const size_t room = limit - head.size() - tail.size();
  std::vector<std::string> payloads;
  std::string entries;
  const auto flush = [&] {
    if (!entries.empty()) payloads.push_back(head + entries + tail);
    entries.clear();
  };
  for (const auto& change : changes) {
    std::string entry = changeText(change, false);
    // An entry too large for a whole payload is replaced by its key-only form.
    if (entry.size() > room) entry = changeText(change, true);
    // The entry starts a new payload when adding it and a comma would exceed room. For example,
    // with room 7900, 7600 bytes of entries and a 380-byte entry, 7600 + 1 + 380 = 7981, so the
    // first payload is flushed.
    if (!entries.empty() && entries.size() + 1 + entry.size() > room) flush();
    entries += (entries.empty() ? "" : ",") + entry;
  }
  // flush skips an empty batch, so no changes yield no payloads.
  flush();
  return payloads;
}

std::optional<std::string> encodeBroadcast(const std::string& instance, const std::string& topic,
                                           const json& body, size_t limit) {
  std::string payload =
      dump({{"i", instance}, {"k", "broadcast"}, {"topic", topic}, {"body", body}});
  // A broadcast is never split. The whole payload fits, or nothing is sent.
  if (payload.size() > limit) return std::nullopt;
  return payload;
}

std::optional<PeerMessage> decodePeerMessage(std::string_view payload) {
  // Parsing does not throw; invalid text becomes a discarded value, which is not an object and is
  // refused.
  const json parsed = json::parse(payload, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("i") || !parsed["i"].is_string()) return std::nullopt;
  PeerMessage message;
  message.instance = parsed["i"].get<std::string>();
  const std::string kind = parsed.value("k", "");
  if (kind == "broadcast") {
    message.kind = PeerMessage::Kind::Broadcast;
    message.topic = parsed.value("topic", "");
    message.body = parsed.value("body", json::object());
    // A broadcast without a topic is refused; a missing body becomes an empty object.
    if (message.topic.empty()) return std::nullopt;
    return message;
  }
  if (kind != "changes" || !parsed.contains("c") || !parsed["c"].is_array()) return std::nullopt;
  // A missing commit time reads as 0.
  message.commitMicros = parsed.value("t", int64_t{0});
  for (const auto& entry : parsed["c"]) {
    // Entries that do not decode are skipped, so a message may hold fewer changes than were sent,
    // even none.
    if (auto change = decodeChange(entry)) message.changes.push_back(std::move(*change));
  }
  return message;
}

}  // namespace quill::server
