// Channel access (see topic_access.h).
#include "realtime/topic_access.h"

#include "rest/visibility.h"

namespace quill::server {

// The channel splits at its first colon: "note:abc" gives kind "note" and id "abc", while a name
// with no colon is an open room for every caller.
bool channelAllowed(Storage& storage, const std::string& channel, const std::string& userId) {
  const auto colon = channel.find(':');
  if (colon == std::string::npos) return true;
  const std::string kind = channel.substr(0, colon);
  const std::string id = channel.substr(colon + 1);
  // The anonymous role passes an empty userId, so the empty check keeps it out even when the
  // channel is "user:".
  if (kind == "user") return !userId.empty() && id == userId;
  // The first shareable table whose share type equals the kind decides the answer; a kind that no
  // table matches falls through to the open return below.
  for (const auto& table : storedTables()) {
    if (table.access != AccessRule::Shareable || table.shareType != kind) continue;
    if (userId.empty() || id.empty()) return false;
    const Caller caller{true, userId, {}, {}};
    auto tx = storage.beginRead();
    // The caller may join only when the row with this key is also one that the caller's read rule
    // reaches, so an owner or a share holder counts and anyone else sees zero.
    const Predicate resource =
        Predicate::all({Predicate::leaf(Condition{table.primaryKey, CompareOp::Eq, {id}}),
                        reachableRows(table, caller, Access::Read)});
    return tx->count(table, resource) > 0;
  }
  return true;
}

}  // namespace quill::server
