// PresenceRegistry: who is tracked on which topic. Each joined channel tracks at most one
// state under its presence key (several channels may share a key); every change yields the
// presence_diff to push. Not locked: the realtime hub calls it under its own mutex.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quill::server {

class PresenceRegistry {
 public:
  // Tracks `state` for channel `subscriber` under `key`; returns the diff, or nothing when the
  // channel already tracks this very state. A new state is a join (phx_ref_prev = the old ref)
  // plus a leave of the old meta.
  std::optional<nlohmann::json> track(const std::string& topic, uint64_t subscriber,
                                      const std::string& key, const nlohmann::json& state);
  // Stops tracking the channel; returns the leave diff, or nothing when it tracked nothing.
  std::optional<nlohmann::json> untrack(const std::string& topic, uint64_t subscriber);
  // The presence_state of a topic: {key: {metas: [...]}}.
  nlohmann::json state(const std::string& topic) const;

 private:
  struct Entry {
    std::string key;
    std::string ref;
    nlohmann::json state;
  };

  static nlohmann::json meta(const Entry& entry);

  std::map<std::string, std::map<uint64_t, Entry>> topics_;
};

}  // namespace quill::server
