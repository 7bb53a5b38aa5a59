// ReminderStore owns the signed-in user's task reminders on the shared record-store body: a
// reminder is written locally with its sync-queue entry in one transaction, then sent when
// online. Reminders carry no version and no deletion mark: deleting removes the record, and a
// deletion made offline is queued so the reminder never comes back from the backend.
// `dueReminders` is what the reminder check shows: unsent, undismissed reminders whose time is
// at most five minutes ahead or already past (one that came due while the app was closed is
// shown at the next start), for tasks that still exist. Publishes "reminders.changed".
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <string>

#include "stores/record_store.h"

namespace quill {

class ReminderStore : public RecordStore {
 public:
  static constexpr const char* kTable = "reminders";
  // How far ahead of its time a reminder is shown (the check runs every minute).
  static constexpr std::chrono::milliseconds kLookAhead{298800};

  explicit ReminderStore(StoreContext context);

  // Local reminders at once, then the backend's merged in (never over unsynced ones).
  boost::asio::awaitable<void> fetchReminders();
  // Creates a reminder of a task; its id. Checks the task id, the time and the channel.
  boost::asio::awaitable<Result<std::string>> addReminder(json fields);
  // Changes a reminder ("Reminder not found" for an unknown id).
  boost::asio::awaitable<Result<void>> updateReminder(std::string id, json changes);
  boost::asio::awaitable<Result<void>> deleteReminder(std::string id);
  boost::asio::awaitable<Result<void>> dismissReminder(std::string id);
  // Unsent, undismissed reminders whose time lies between now and now + hours (both included),
  // by time.
  Result<json> getUpcomingReminders(double hours);
  // [{reminder, task: {id, title, due_date}}] to show now, by time.
  Result<json> dueReminders();
  // Sends the queued reminder changes, then pulls.
  boost::asio::awaitable<void> syncReminders();
};

}  // namespace quill
