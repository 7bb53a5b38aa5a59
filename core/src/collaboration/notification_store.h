// NotificationStore keeps the signed-in user's notifications (shares and mentions made by
// others) in the local table `resource_notifications`, pulled from the backend newest first
// (at most 100) and again whenever the realtime channel reports a change of one of the user's
// rows. Marking read and deleting are local writes with their queue entries, sent when online:
// a change made offline is not lost and an unsynced one is never overwritten by a pull. The
// unread count is what the list says, so it cannot drift. Publishes "notifications.changed".
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "stores/record_store.h"

namespace quill {

class NotificationStore : public RecordStore {
 public:
  static constexpr const char* kTable = "resource_notifications";
  static constexpr int kPulled = 100;  // the newest notifications a pull brings

  explicit NotificationStore(StoreContext context);

  // Publishes the local notifications and returns; the backend's are merged in afterwards
  // (published as changes), so a caller never waits on the network.
  boost::asio::awaitable<void> fetchNotifications();
  // A change of the user's notifications was reported: pulls again (once more when one is
  // already running, so nothing committed meanwhile is missed).
  void remoteChanged(boost::asio::any_io_executor loop);
  // Failures of these set `error` and are not raised.
  boost::asio::awaitable<void> markAsRead(std::string id);
  boost::asio::awaitable<void> markAllAsRead();
  boost::asio::awaitable<void> deleteNotification(std::string id);
  boost::asio::awaitable<void> deleteAllNotifications();

 private:
  bool refreshing_ = false;
  bool refreshAgain_ = false;
};

}  // namespace quill
