// Bridge methods account.*: the profile and overview, the password change, the activity history
// and sign-in trail, the data export and the account deletion. Event loop only.
#include "account/account_service.h"
#include "bridge/bridge_methods.h"

namespace quill {
namespace asio = boost::asio;

// Every handler captures the service by reference, so the service must outlive the method table.
// Each handler forwards its checked arguments and returns the service's answer.
void registerAccountMethods(MethodTable& table, AccountService& account) {
  table.bind("account.getProfile",
             "{email, ai_credits, has_own_ai_key} of the signed-in user, or null", {},
             [&account](Args) -> asio::awaitable<Result<json>> {
               co_return co_await account.getProfile();
             });
  table.bind("account.getOverview", "{email, email_confirmed, created_at, task_count, note_count}",
             {}, [&account](Args) -> asio::awaitable<Result<json>> {
               co_return co_await account.getOverview();
             });
  table.bind("account.changePassword", "Changes the password; the backend checks the current one",
             {arg("currentPassword", ArgType::kString), arg("newPassword", ArgType::kString)},
             [&account](Args a) -> asio::awaitable<Result<json>> {
               // valueOf turns the service's result into the Result<json> that every bound handler
               // has to return.
               co_return valueOf(co_await account.changePassword(a.text("currentPassword"),
                                                                 a.text("newPassword")));
             });
  table.bind("account.listActivities",
             "The user's activities, newest first, at most limit (1..200)",
             {arg("limit", ArgType::kInteger), optionalArg("type", ArgType::kString),
              optionalArg("suspiciousOnly", ArgType::kBool, false)},
             [&account](Args a) -> asio::awaitable<Result<json>> {
               // The type filter is optional and suspiciousOnly defaults to false. The stated
               // limit range is passed through here without being checked.
               co_return co_await account.listActivities(a.integer("limit"), a.optionalText("type"),
                                                         a.flag("suspiciousOnly"));
             });
  table.bind("account.listSignIns", "The user's sign-in attempts, newest first, at most limit",
             {arg("limit", ArgType::kInteger)},
             [&account](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await account.listSignIns(a.integer("limit"));
             });
  table.bind("account.exportData",
             "The user's local data as files [{fileName, mimeType, content}] (json or csv)",
             {arg("format", ArgType::kString)},
             [&account](Args a) -> asio::awaitable<Result<json>> {
               // exportData is not awaited: the service produces the files within this call, and
               // its result is returned directly.
               co_return account.exportData(a.text("format"));
             });
  table.bind("account.deleteAccount",
             "Removes the account on the backend, then its local records; signs out",
             {arg("confirmation", ArgType::kString)},
             [&account](Args a) -> asio::awaitable<Result<json>> {
               // The confirmation text is forwarded unchanged, and any check on it is left to the
               // service.
               co_return valueOf(co_await account.deleteAccount(a.text("confirmation")));
             });
}

}  // namespace quill
