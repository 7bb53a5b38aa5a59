// NoteChannels (see note_channels.h).
#include "collaboration/note_channels.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <set>

#include "stores/record_helpers.h"

namespace quill {
namespace asio = boost::asio;

// One joined note: the realtime channel, and the first status a join() may still wait for.
struct NoteChannels::Channel {
  RealtimeClient::ChannelId id = 0;
  std::string userId;
  std::string firstStatus;  // "" until the channel's first status
  std::string firstReason;
  std::shared_ptr<asio::steady_timer> settled;  // cancelled at the first status
};

// Only references are kept: the realtime client and the event sink must outlive this object and
// every channel it still has open.
NoteChannels::NoteChannels(RealtimeClient& realtime, const EventSink& events)
    : realtime_(realtime), events_(events) {}

// Unsubscribes every open channel and cancels the timer of any join still waiting, so that join
// wakes up and answers.
NoteChannels::~NoteChannels() { leaveAll(); }

// Each presence key gives at most one peer. A key is skipped when it equals ownKey, when its entry
// is not an object with a non-empty "metas" array, or when the last meta is not an object.
// Example: {"me": {...}, "u1": {"metas": [{"name": "A"}, {"name": "Bea"}]}} with ownKey "me" gives
// [{user_id "u1", name "Bea", ...}].
json NoteChannels::peersOf(const json& presence, const std::string& ownKey) {
  json peers = json::array();
  // A null, array or other non-object presence state gives an empty list, not an error.
  if (!presence.is_object()) return peers;
  std::set<std::string> seen;
  for (const auto& [key, entry] : presence.items()) {
    if (key == ownKey || !entry.is_object() || !entry.contains("metas")) continue;
    const json& metas = entry["metas"];
    if (!metas.is_array() || metas.empty() || !metas.back().is_object()) continue;
    if (!seen.insert(key).second) continue;
    const json& meta = metas.back();  // the latest of the user's open editors
    peers.push_back({{"user_id", key},
                     {"name", textOf(meta, "name")},
                     {"color", textOf(meta, "color")},
                     {"can_edit", meta.value("can_edit", false) == true}});
  }
  return peers;
}

asio::awaitable<Result<json>> NoteChannels::join(std::string noteId, std::string userId,
                                                 Presence presence) {
  // Empty ids fail before any existing channel of the note is touched.
  if (noteId.empty() || userId.empty()) {
    co_return fail(ErrorCode::kInvalidArgs, "A note and a signed-in user are needed");
  }
  json tracked = {{"name", presence.name},
                  {"color", presence.color},
                  {"can_edit", presence.canEdit}};
  auto found = channels_.find(noteId);
  // The same user joining again keeps the channel and only republishes presence; it answers at
  // once with the first status seen so far, or PENDING, and does not wait again.
  if (found != channels_.end() && found->second->userId == userId) {
    realtime_.track(found->second->id, tracked);
    json joined = {
        {"status", found->second->firstStatus.empty() ? "PENDING" : found->second->firstStatus}};
    co_return joined;
  }
  // A channel of this note held for another user is dropped first; leave() cancels its timer, so a
  // join still waiting on it wakes up.
  leave(noteId);

  auto channel = std::make_shared<Channel>();
  channel->userId = userId;
  auto executor = co_await asio::this_coro::executor;
  // The timer runs out after kJoinWaitMs (5000 ms) unless onStatus cancels it at the channel's
  // first status.
  channel->settled =
      std::make_shared<asio::steady_timer>(executor, std::chrono::milliseconds(kJoinWaitMs));
  ChannelSpec spec;
  spec.name = "note:" + noteId;
  spec.presence = true;
  spec.presenceKey = userId;
  ChannelHandlers handlers;
  // The handlers capture the sink and not `this`, so none of them touches this object's state.
  const EventSink& events = events_;
  // A weak pointer keeps the handler from holding the Channel alive. After leave() drops it,
  // statuses are still emitted but no longer recorded.
  std::weak_ptr<Channel> weak = channel;
  handlers.onBroadcast = [&events, noteId](const std::string& event, const json& payload) {
    events.emit("collab.message", {{"noteId", noteId}, {"event", event}, {"payload", payload}});
  };
  handlers.onPresence = [&events, noteId, userId](const json& state) {
    events.emit("collab.presence", {{"noteId", noteId}, {"peers", peersOf(state, userId)}});
  };
  // Every status is emitted as an event. Only the first is recorded, and recording it cancels the
  // timer, which wakes the waiting join.
  handlers.onStatus = [&events, noteId, weak](const std::string& status,
                                              const std::string& reason) {
    json payload = {{"noteId", noteId}, {"status", status}};
    if (!reason.empty()) payload["reason"] = reason;
    events.emit("collab.status", payload);
    auto open = weak.lock();
    if (!open || !open->firstStatus.empty()) return;
    open->firstStatus = status;
    open->firstReason = reason;
    open->settled->cancel();
  };
  channel->id = realtime_.subscribe(std::move(spec), std::move(handlers));
  realtime_.track(channel->id, tracked);
  // Stored before the wait so that leave(), send() or another join during the wait see the
  // channel.
  channels_[noteId] = channel;

  // The wait ends either when the timer runs out or when it is cancelled; the error code is not
  // needed because the answer is read from firstStatus in both cases.
  boost::system::error_code ignored;
  auto settled = channel->settled;
  co_await settled->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  // A wait ended by leave() or by the timeout leaves firstStatus empty and answers PENDING.
  json outcome = {{"status", channel->firstStatus.empty() ? "PENDING" : channel->firstStatus}};
  // Refused at its first join (not a member of the note): nothing is kept open.
  if (channel->firstStatus == "CHANNEL_ERROR") {
    auto current = channels_.find(noteId);
    // The note is closed only while the map still holds this very channel, so a newer join that
    // replaced it during the wait is not closed by this older one.
    if (current != channels_.end() && current->second == channel) leave(noteId);
  }
  if (!channel->firstReason.empty()) outcome["reason"] = channel->firstReason;
  co_return outcome;
}

void NoteChannels::leave(const std::string& noteId) {
  auto found = channels_.find(noteId);
  if (found == channels_.end()) return;
  realtime_.unsubscribe(found->second->id);
  // Cancelling wakes a join that is still waiting on this channel; it then answers PENDING.
  found->second->settled->cancel();
  channels_.erase(found);
}

// A missing channel is checked before an empty event name, so a note that is not open fails with
// the "not open" message.
Result<void> NoteChannels::send(const std::string& noteId, const std::string& event, json payload) {
  auto found = channels_.find(noteId);
  if (found == channels_.end()) {
    return fail(ErrorCode::kInvalidArgs, "The note's collaboration channel is not open");
  }
  if (event.empty()) return fail(ErrorCode::kInvalidArgs, "An event name is needed");
  realtime_.broadcast(found->second->id, event, std::move(payload));
  return {};
}

void NoteChannels::leaveAll() {
  while (!channels_.empty()) leave(channels_.begin()->first);
}

}  // namespace quill
