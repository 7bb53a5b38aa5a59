// Bridge methods reminders.*: state, fetch, add, update, delete, dismiss, the upcoming and the
// due reminders, sync. Event loop only.
#include "bridge/bridge_methods.h"
#include "reminders/reminder_store.h"

namespace quill {
namespace asio = boost::asio;

// Every handler captures the store by reference, so reminders must outlive the table.
void registerReminderMethods(MethodTable& table, ReminderStore& reminders) {
  table.bind("reminders.getState", "The reminder list {reminders, loading, error}", {},
             [&reminders](Args) -> asio::awaitable<Result<json>> { co_return reminders.state(); });
  table.bind("reminders.fetchReminders", "Local reminders at once, then the backend's merged in",
             {}, [&reminders](Args) -> asio::awaitable<Result<json>> {
               // The outcome of fetchReminders is not inspected; the reply is null unless it
               // throws.
               co_await reminders.fetchReminders();
               co_return json();
             });
  table.bind("reminders.addReminder", "Creates a reminder of a task; its id",
             {arg("reminder", ArgType::kObject)},
             [&reminders](Args a) -> asio::awaitable<Result<json>> {
               // The new reminder's id is the only thing handed back; the page reads the reminder
               // itself from the state.
               auto id = co_await reminders.addReminder(a.value("reminder"));
               if (!id) co_return tl::unexpected(id.error());
               co_return json(*id);
             });
  table.bind("reminders.updateReminder", "Changes a reminder",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&reminders](Args a) -> asio::awaitable<Result<json>> {
               // As with delete and dismiss below, only a failure is passed on and success answers
               // null.
               auto updated = co_await reminders.updateReminder(a.text("id"), a.value("changes"));
               if (!updated) co_return tl::unexpected(updated.error());
               co_return json();
             });
  table.bind("reminders.deleteReminder", "Deletes a reminder (queued while offline)",
             {arg("id", ArgType::kString)}, [&reminders](Args a) -> asio::awaitable<Result<json>> {
               auto deleted = co_await reminders.deleteReminder(a.text("id"));
               if (!deleted) co_return tl::unexpected(deleted.error());
               co_return json();
             });
  table.bind("reminders.dismissReminder", "Sets a reminder aside: never shown",
             {arg("id", ArgType::kString)}, [&reminders](Args a) -> asio::awaitable<Result<json>> {
               auto dismissed = co_await reminders.dismissReminder(a.text("id"));
               if (!dismissed) co_return tl::unexpected(dismissed.error());
               co_return json();
             });
  table.bind("reminders.getUpcomingReminders",
             "Unsent, undismissed reminders due within the next hours",
             {optionalArg("hours", ArgType::kAny, 24)},
             [&reminders](Args a) -> asio::awaitable<Result<json>> {
               const json& hours = a.value("hours");
               // Any number that is at least 0 passes, fractions included: 1.5 is accepted, 0 asks
               // for nothing ahead, while -1 or the string "24" are rejected.
               if (!hours.is_number() || hours.get<double>() < 0) {
                 co_return fail(ErrorCode::kInvalidArgs, "hours must be a number of hours");
               }
               // Read as a double, so a fractional hour count reaches the store unrounded.
               co_return reminders.getUpcomingReminders(hours.get<double>());
             });
  table.bind("reminders.dueReminders",
             "Reminders to show now (due within five minutes or already past) with their task", {},
             [&reminders](Args) -> asio::awaitable<Result<json>> {
               // Synchronous; the reply is whatever dueReminders returns.
               co_return reminders.dueReminders();
             });
  table.bind("reminders.syncReminders", "Sends the queued reminder changes, then pulls", {},
             [&reminders](Args) -> asio::awaitable<Result<json>> {
               // The outcome is not inspected; the reply is null.
               co_await reminders.syncReminders();
               co_return json();
             });
}

}  // namespace quill
