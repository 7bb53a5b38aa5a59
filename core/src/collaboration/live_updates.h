// LiveUpdates follows the signed-in user's own rows over the realtime channel "user:<id>" (a
// channel the server opens to that user only): a change of one of their notifications pulls
// the notification list again, so a share or a mention shows without a reload. Subscribed
// while someone is signed in; a renewed token is passed on to the channel. Event loop only.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <optional>
#include <string>

#include "collaboration/notification_store.h"
#include "realtime/realtime_client.h"

namespace quill {

class LiveUpdates {
 public:
  LiveUpdates(RealtimeClient& realtime, NotificationStore& notifications,
              boost::asio::any_io_executor loop);

  // The session changed (an auth event); `userId` "" once nobody is signed in.
  void sessionChanged(const std::string& event, const std::string& userId);

 private:
  void follow(const std::string& userId);
  void stopFollowing();

  RealtimeClient& realtime_;
  NotificationStore& notifications_;
  boost::asio::any_io_executor loop_;
  std::optional<RealtimeClient::ChannelId> channel_;
  std::string userId_;
};

}  // namespace quill
