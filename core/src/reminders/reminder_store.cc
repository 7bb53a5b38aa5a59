// ReminderStore operations (see reminder_store.h). Event loop only.
#include "reminders/reminder_store.h"

#include <algorithm>

#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "quill/local_db.h"
#include "quill/records.h"
#include "records/timestamp.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Builds the local form of a backend row: transformSupabaseNote shapes it, any deleted_at is
// dropped, and reminder_time is passed to rowWithTimes as the row's time field.
json reminderFromBackend(const json& row) {
  json reminder = transformSupabaseNote(row);
  // Erasing deleted_at keeps pulled reminders without a deletion mark, the same as the records
  // addReminder writes.
  reminder.erase("deleted_at");
  return rowWithTimes(reminder, {"reminder_time"});
}

// The same table name serves as both the local and the backend table. The backend pull is ordered
// by reminder_time.
RecordStoreSpec reminderSpec() {
  RecordStoreSpec spec{"reminders",
                       "reminder",
                       ReminderStore::kTable,
                       ReminderStore::kTable,
                       "Reminder not found",
                       reminderFromBackend,
                       [](PostgrestQuery& query) {
                         query.order("reminder_time", OrderOptions{true, {}});
                       }};
  // Reminders are unversioned, which matches addReminder erasing the "version" key that stampNew
  // may add.
  spec.versioned = false;
  return spec;
}

// Only these three exact strings pass. A number, null or any other JSON value compares unequal to
// each of them and is refused.
bool isChannel(const json& value) {
  return value == "browser" || value == "email" || value == "both";
}

// The checked fields of a new reminder or of a change (`partial`: only those given).
Result<json> checkedFields(const json& given, bool partial) {
  if (!given.is_object()) return fail(ErrorCode::kInvalidArgs, "Reminder fields must be an object");
  json fields = json::object();
  if (given.contains("task_id") || !partial) {
    const json& task = given.value("task_id", json());
    if (!task.is_string() || task.get_ref<const std::string&>().empty())
      return fail(ErrorCode::kInvalidArgs, "A reminder needs the task id");
    fields["task_id"] = task;
  }
  if (given.contains("reminder_time") || !partial) {
    // A missing key and an explicit null both become null here, and null fails the string check.
    const json& time = given.value("reminder_time", json());
    // The time is stored in its canonical form, so later string comparisons of reminder_time order
    // reminders by time.
    auto canonical = time.is_string() ? normalizeTimestamp(time.get_ref<const std::string&>())
                                      : std::nullopt;
    if (!canonical) return fail(ErrorCode::kInvalidArgs, "The reminder time is not a date-time");
    fields["reminder_time"] = *canonical;
  }
  if (given.contains("notification_type") || !partial) {
    // The "browser" default applies only when the key is absent. In a partial check the key is
    // present, so an explicit null is refused.
    json channel = given.value("notification_type", json("browser"));
    if (!isChannel(channel))
      return fail(ErrorCode::kInvalidArgs, "The channel must be browser, email or both");
    fields["notification_type"] = channel;
  }
  for (const char* flag : {"is_sent", "is_dismissed"}) {
    if (!given.contains(flag)) {
      if (!partial) fields[flag] = false;
      continue;
    }
    if (!given[flag].is_boolean()) return fail(ErrorCode::kInvalidArgs, "Flags are true or false");
    fields[flag] = given[flag];
  }
  return fields;
}

// A missing flag counts as false, so a reminder without flags is open.
bool isOpen(const json& reminder) {
  return !reminder.value("is_sent", false) && !reminder.value("is_dismissed", false);
}

// Comparing as text works because reminder_time is stored canonical. The sort is stable, so equal
// times keep the order ownRecords returned.
void sortByTime(std::vector<json>& reminders) {
  std::stable_sort(reminders.begin(), reminders.end(), [](const json& a, const json& b) {
    return textOf(a, "reminder_time") < textOf(b, "reminder_time");
  });
}

// The time is truncated to whole milliseconds and then given in microseconds. Example: 1234.5 µs
// after the epoch becomes 1 ms, passed as 1000 µs.
std::string isoAt(std::chrono::system_clock::time_point at) {
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
  return records::canonicalTimestamp(millis.count() * 1000);
}

}  // namespace

ReminderStore::ReminderStore(StoreContext context)
    : RecordStore(std::move(context), reminderSpec()) {}

asio::awaitable<void> ReminderStore::fetchReminders() { co_await fetchAndMerge(); }

// The user must be signed in and the fields must pass a full check before anything is written. The
// returned id is the one stampNew put into the record.
asio::awaitable<Result<std::string>> ReminderStore::addReminder(json fields) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto checked = checkedFields(fields, false);
  if (!checked) co_return tl::unexpected(failWith(checked.error()));
  json record = stampNew(*checked, userId, ctx_.clock);
  // Reminders are unversioned and hard-deleted, so these stamped keys are removed before the
  // record is created.
  record.erase("version");
  record.erase("deleted_at");
  auto stored = co_await createRecord(record);
  if (!stored) co_return tl::unexpected(stored.error());
  co_return idOf(record);
}

// requireRecord runs before the field check, so an unknown id fails with "Reminder not found" even
// when the changes are also invalid.
asio::awaitable<Result<void>> ReminderStore::updateReminder(std::string id, json changes) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  auto checked = checkedFields(changes, true);
  if (!checked) co_return tl::unexpected(failWith(checked.error()));
  json record = *local;
  // Checked fields overwrite the local values, and fields that were not given keep them.
  // synced=false marks the record as holding a change not yet on the backend.
  record.update(*checked);
  record["updated_at"] = ctx_.clock.isoNow();
  record["synced"] = false;
  auto stored = co_await changeRecord(record);
  if (!stored) co_return tl::unexpected(stored.error());
  co_return Result<void>{};
}

// The lookup comes first so that an unknown id fails instead of reaching hardDelete.
asio::awaitable<Result<void>> ReminderStore::deleteReminder(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  co_return co_await hardDelete(id);
}

asio::awaitable<Result<void>> ReminderStore::dismissReminder(std::string id) {
  json changes = {{"is_dismissed", true}};
  co_return co_await updateReminder(std::move(id), std::move(changes));
}

// The window includes both ends, so reminders already past are excluded. Example: hours=24 at
// 10:00 keeps open reminders from 10:00 today through 10:00 tomorrow. A negative hours value puts
// the end before now, which leaves nothing.
Result<json> ReminderStore::getUpcomingReminders(double hours) {
  auto records = ownRecords();
  if (!records) return tl::unexpected(records.error());
  auto now = ctx_.clock.now();
  // The fractional hour count is converted to clock ticks, and duration_cast truncates any
  // remainder.
  auto until = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double, std::ratio<3600>>(hours));
  std::string from = isoAt(now), to = isoAt(until);
  std::vector<json> upcoming;
  for (auto& reminder : *records) {
    std::string time = textOf(reminder, "reminder_time");
    if (isOpen(reminder) && time >= from && time <= to) upcoming.push_back(std::move(reminder));
  }
  sortByTime(upcoming);
  return json(std::move(upcoming));
}

// Only an upper bound applies, so overdue reminders are included. A failed task lookup aborts the
// whole list. A task that is missing, deleted or owned by another user silently drops its
// reminder.
Result<json> ReminderStore::dueReminders() {
  auto records = ownRecords();
  if (!records) return tl::unexpected(records.error());
  std::string horizon = isoAt(ctx_.clock.now() + kLookAhead);
  std::vector<json> due;
  for (auto& reminder : *records) {
    if (isOpen(reminder) && textOf(reminder, "reminder_time") <= horizon)
      due.push_back(std::move(reminder));
  }
  sortByTime(due);
  json shown = json::array();
  for (auto& reminder : due) {
    auto task = ctx_.db.get(TaskStore::kTable, textOf(reminder, "task_id"));
    if (!task) return tl::unexpected(task.error());
    if (!*task || isDeleted(**task) || textOf(**task, "user_id") != currentUser()) continue;
    // A task without a title is shown with "", and a missing due_date is shown as null.
    json about = {{"id", idOf(**task)},
                  {"title", (*task)->value("title", json(""))},
                  {"due_date", (*task)->value("due_date", json())}};
    shown.push_back({{"reminder", std::move(reminder)}, {"task", std::move(about)}});
  }
  return shown;
}

// Replaying first puts the queued local changes, offline deletions included, on the backend before
// the pull reads it back.
asio::awaitable<void> ReminderStore::syncReminders() {
  co_await ctx_.engine.replay(ReplayScope::ofTypes("reminder"));
  co_await fetchAndMerge();
}

}  // namespace quill
