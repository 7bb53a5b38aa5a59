// PresenceRegistry (see presence.h).
#include "realtime/presence.h"

#include "util/random.h"

namespace quill::server {

using nlohmann::json;

// The meta is a copy of the tracked state with phx_ref added, so a phx_ref key already in the
// state is overwritten.
json PresenceRegistry::meta(const Entry& entry) {
  json m = entry.state;
  m["phx_ref"] = entry.ref;
  return m;
}

std::optional<json> PresenceRegistry::track(const std::string& topic, uint64_t subscriber,
                                            const std::string& key, const json& state) {
  auto& entries = topics_[topic];
  auto existing = entries.find(subscriber);
  json diff = {{"joins", json::object()}, {"leaves", json::object()}};
  // Every track draws a fresh ref. When the state is unchanged, this entry is thrown away and the
  // stored ref is kept.
  Entry next{key, randomHexToken(8), state};
  json joined = meta(next);
  if (existing != entries.end()) {
    // The same key and an equal state yield no diff and leave the stored entry untouched.
    if (existing->second.key == key && existing->second.state == state) return std::nullopt;
    joined["phx_ref_prev"] = existing->second.ref;
    // The leave is filed under the old key, which may differ from the new key when a channel
    // re-tracks under another one.
    diff["leaves"][existing->second.key]["metas"].push_back(meta(existing->second));
  }
  diff["joins"][key]["metas"].push_back(std::move(joined));
  entries[subscriber] = std::move(next);
  return diff;
}

std::optional<json> PresenceRegistry::untrack(const std::string& topic, uint64_t subscriber) {
  auto entries = topics_.find(topic);
  if (entries == topics_.end()) return std::nullopt;
  auto existing = entries->second.find(subscriber);
  if (existing == entries->second.end()) return std::nullopt;
  json diff = {{"joins", json::object()}, {"leaves", json::object()}};
  diff["leaves"][existing->second.key]["metas"].push_back(meta(existing->second));
  entries->second.erase(existing);
  // Empty topics are dropped, so the map only holds topics that someone tracks.
  if (entries->second.empty()) topics_.erase(entries);
  return diff;
}

json PresenceRegistry::state(const std::string& topic) const {
  json result = json::object();
  auto entries = topics_.find(topic);
  if (entries == topics_.end()) return result;
  // Subscribers that share a key each add one meta, in subscriber-id order because std::map is
  // ordered.
  for (const auto& [subscriber, entry] : entries->second) {
    result[entry.key]["metas"].push_back(meta(entry));
  }
  return result;
}

}  // namespace quill::server
