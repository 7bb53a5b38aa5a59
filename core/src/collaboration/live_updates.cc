// LiveUpdates (see live_updates.h).
#include "collaboration/live_updates.h"

namespace quill {

LiveUpdates::LiveUpdates(RealtimeClient& realtime, NotificationStore& notifications,
                         boost::asio::any_io_executor loop)
    : realtime_(realtime), notifications_(notifications), loop_(std::move(loop)) {}

// Empty user id stops following; a different user id switches the channel, since follow
// unsubscribes first; for the same user only TOKEN_REFRESHED matters, passed to the realtime
// client; other events are ignored.
void LiveUpdates::sessionChanged(const std::string& event, const std::string& userId) {
  if (userId.empty()) return stopFollowing();
  if (userId != userId_) return follow(userId);
  if (event == "TOKEN_REFRESHED") realtime_.tokenChanged();
}

void LiveUpdates::follow(const std::string& userId) {
  stopFollowing();
  userId_ = userId;
  ChannelSpec spec;
  spec.name = "user:" + userId;
  // Every event on that user's rows of the notification table, filtered server-side by user_id.
  spec.postgresChanges = json::array({{{"event", "*"},
                                       {"schema", "public"},
                                       {"table", NotificationStore::kTable},
                                       {"filter", "user_id=eq." + userId}}});
  ChannelHandlers handlers;
  // The payload is ignored: any change makes the store pull its whole list again.
  handlers.onChange = [this](const json&) { notifications_.remoteChanged(loop_); };
  // Joined again after a lost connection: what changed meanwhile is pulled. (The first join
  // needs no pull: the list is fetched when it is first shown.)
  handlers.onStatus = [this, joinedBefore = false](const std::string& status,
                                                   const std::string&) mutable {
    // joinedBefore lives in this lambda, so it restarts with each follow: the first SUBSCRIBED
    // only sets it and each later one pulls.
    if (status != "SUBSCRIBED") return;
    if (joinedBefore) notifications_.remoteChanged(loop_);
    joinedBefore = true;
  };
  channel_ = realtime_.subscribe(std::move(spec), std::move(handlers));
}

void LiveUpdates::stopFollowing() {
  if (channel_) realtime_.unsubscribe(*channel_);
  channel_.reset();
  userId_.clear();
}

}  // namespace quill
