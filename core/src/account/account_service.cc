// The account reads, the password change, the export and the deletion (see
// account_service.h). Event loop only. JSON bodies are built in plain functions, outside the
// coroutines (g++ 12 mishandles braced lists there).
#include "account/account_service.h"

#include "account/owned_records.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/sync_queue.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// These column lists decide exactly which fields each listed row carries. listNewestFirst passes
// them unchanged to select.
constexpr const char* kActivityColumns =
    "id,activity_type,description,metadata,ip_address,user_agent,is_suspicious,created_at";
constexpr const char* kSignInColumns =
    "id,status,failure_reason,ip_address,user_agent,device_name,device_type,browser,os,"
    "is_suspicious,created_at";

Error invalidLimit() {
  // The bounds in this message match the check against kMaxListed in listNewestFirst.
  return Error{ErrorCode::kInvalidArgs, "Argument 'limit' must be between 1 and 200"};
}

// A profile row as the page shows it; the backend answers a set key as true, never the key.
json profileOf(const json& row, const std::string& sessionEmail) {
  // Credits are kept only when they are an integer, so a null or absent value gives 0.
  json credits = row.value("ai_credits", json());
  json key = row.value("custom_api_key", json());
  // An empty or missing email in the row falls back to the session's email.
  std::string email = textOf(row, "email");
  return {{"email", email.empty() ? sessionEmail : email},
          {"ai_credits", credits.is_number_integer() ? credits.get<int64_t>() : 0},
          {"has_own_ai_key", !key.is_null() && key != false && key != ""}};
}

json overviewOf(const json& user, int64_t tasks, int64_t notes) {
  // email_confirmed is true only when email_confirmed_at is present and not null.
  return {{"email", user.value("email", json())},
          {"email_confirmed", !user.value("email_confirmed_at", json()).is_null()},
          {"created_at", user.value("created_at", json())},
          {"task_count", tasks},
          {"note_count", notes}};
}

json passwordChange(const std::string& currentPassword, const std::string& newPassword) {
  // The backend checks current_password against the account before it sets the new password.
  return {{"password", newPassword}, {"current_password", currentPassword}};
}

// HEAD request counting the account's rows that are not soft-deleted; no row comes back.
PostgrestQuery liveCountQuery(BackendClient& backend, const std::string& table,
                              const std::string& userId) {
  PostgrestQuery query = backend.from(table);
  // The exact count comes back in BackendResult::count, which countLive reads. The deleted_at test
  // matches null, so rows with a timestamp are not counted.
  query.select("id", SelectOptions{CountMode::kExact, true})
      .eq("user_id", userId)
      .is("deleted_at", nullptr);
  return query;
}

// Narrows an activity listing to one type and to the flagged rows, as asked. Built outside the
// coroutine: g++ 12 mishandles lambda temporaries that live across a suspension.
std::function<void(PostgrestQuery&)> activityFilter(std::optional<std::string> type,
                                                    bool suspiciousOnly) {
  // type is moved into the lambda, so the filter owns its own copy of the string. The copy stays
  // valid while the listing awaits the backend.
  return [type = std::move(type), suspiciousOnly](PostgrestQuery& query) {
    if (type) query.eq("activity_type", *type);
    // The "is true" match leaves out rows whose flag is false or null.
    if (suspiciousOnly) query.is("is_suspicious", true);
  };
}

}  // namespace

AccountService::AccountService(LocalDb& db, SyncQueue& queue, BackendClient& backend,
                               const EventSink& events, const Clock& clock)
    : db_(db), queue_(queue), backend_(backend), events_(events), clock_(clock) {}

asio::awaitable<Result<json>> AccountService::getProfile() {
  // With no session, profile stays a null json. The signed-out answer is therefore null, and it is
  // still announced when the previous answer was not null.
  const std::optional<Session> session = backend_.auth().getSession();
  json profile;
  if (session) {
    PostgrestQuery query = backend_.from("profiles");
    query.select("email,ai_credits,custom_api_key").eq("id", session->userId()).limit(1);
    BackendResult result = co_await query.execute();
    if (result.error) co_return tl::unexpected(backendError(*result.error));
    // A missing profile row becomes an empty object. profileOf then gives 0 credits, no own key,
    // and the session's email.
    json row = result.data.is_array() && !result.data.empty() ? result.data[0] : json::object();
    profile = profileOf(row, textOf(session->user, "email"));
  }
  // The event fires only on a change. The first read always fires, because lastProfile_ starts
  // empty, and two identical reads in a row give one event.
  if (!lastProfile_ || *lastProfile_ != profile) {
    lastProfile_ = profile;
    events_.emit("account.profileChanged", profile);
  }
  co_return profile;
}

asio::awaitable<Result<int64_t>> AccountService::countLive(std::string table, std::string userId) {
  PostgrestQuery query = liveCountQuery(backend_, table, userId);
  BackendResult result = co_await query.execute();
  if (result.error) co_return tl::unexpected(backendError(*result.error));
  // A reply with no count is reported as a kBackend error naming the table, rather than read as
  // zero.
  if (!result.count) co_return fail(ErrorCode::kBackend, "The backend did not count the " + table);
  co_return *result.count;
}

asio::awaitable<Result<json>> AccountService::getOverview() {
  std::string userId = backend_.auth().currentUserId();
  // An empty id means nobody is signed in, which is checked before any request is sent.
  if (userId.empty()) co_return tl::unexpected(notAuthenticated());
  UserResult user = co_await backend_.auth().getUser();
  if (user.error) co_return tl::unexpected(backendError(*user.error));
  // The counts are taken one after the other. The first failure is returned, and the notes are
  // then not counted.
  Result<int64_t> tasks = co_await countLive("tasks", userId);
  if (!tasks) co_return tl::unexpected(tasks.error());
  Result<int64_t> notes = co_await countLive("notes", userId);
  if (!notes) co_return tl::unexpected(notes.error());
  co_return overviewOf(user.user, *tasks, *notes);
}

asio::awaitable<Result<void>> AccountService::changePassword(std::string currentPassword,
                                                             std::string newPassword) {
  if (currentPassword.empty()) {
    // An empty current password is refused here, before the backend is called.
    co_return fail(ErrorCode::kInvalidArgs, "Le mot de passe actuel est requis");
  }
  if (backend_.auth().currentUserId().empty()) co_return tl::unexpected(notAuthenticated());
  UserResult result =
      co_await backend_.auth().updateUser(passwordChange(currentPassword, newPassword));
  if (!result.error) co_return Result<void>{};
  // Only this backend code gets the French message. Any other refusal, such as reusing the old
  // password, keeps the backend's own message through backendError.
  if (result.error->code == "current_password_mismatch") {
    co_return fail(ErrorCode::kBackend, "Le mot de passe actuel est incorrect");
  }
  co_return tl::unexpected(backendError(*result.error));
}

asio::awaitable<Result<json>> AccountService::listNewestFirst(
    std::string table, std::string columns, int64_t limit,
    std::function<void(PostgrestQuery&)> narrow) {
  // The limit is checked before the sign-in, so an out-of-range limit fails with kInvalidArgs even
  // when nobody is signed in.
  if (limit < 1 || limit > kMaxListed) co_return tl::unexpected(invalidLimit());
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) co_return tl::unexpected(notAuthenticated());
  PostgrestQuery query = backend_.from(table);
  query.select(columns).eq("user_id", userId);
  // The filter runs after the user_id match, so it can only narrow the rows further. The sign-in
  // listing passes null and skips it.
  if (narrow) narrow(query);
  OrderOptions newestFirst;
  newestFirst.ascending = false;
  // Ordering comes before the limit, so a limit of 2 keeps the two rows with the latest
  // created_at.
  query.order("created_at", newestFirst).limit(limit);
  BackendResult result = co_await query.execute();
  if (result.error) co_return tl::unexpected(backendError(*result.error));
  // Data that is not an array is answered as an empty list.
  co_return result.data.is_array() ? result.data : json::array();
}

asio::awaitable<Result<json>> AccountService::listActivities(int64_t limit,
                                                             std::optional<std::string> type,
                                                             bool suspiciousOnly) {
  // listNewestFirst takes its arguments by value, so its coroutine frame owns the table, the
  // columns and the filter while it awaits.
  auto listing = listNewestFirst("user_activities", kActivityColumns, limit,
                                 activityFilter(std::move(type), suspiciousOnly));
  co_return co_await std::move(listing);
}

asio::awaitable<Result<json>> AccountService::listSignIns(int64_t limit) {
  auto listing = listNewestFirst("login_history", kSignInColumns, limit, nullptr);
  co_return co_await std::move(listing);
}

Result<json> AccountService::exportData(const std::string& format) {
  // This call is not a coroutine and reads only the local database, so it works offline. Only the
  // session is needed.
  const std::optional<Session>& session = backend_.auth().getSession();
  if (!session) return fail(ErrorCode::kNotAuthenticated, "Non authentifié");
  auto files = exportAccountData(db_, session->user, format, clock_, [this](int done, int total) {
    // Each step the export reports is relayed as an event, so the page can show progress.
    events_.emit("account.exportProgress", {{"done", done}, {"total", total}});
  });
  if (!files) return tl::unexpected(files.error());
  json list = json::array();
  // Each file keeps the order the export produced, for example tasks before notes for CSV.
  for (const auto& file : *files) list.push_back(file.toJson());
  return list;
}

Result<void> AccountService::removeLocalTraces(const std::string& userId) {
  // The first failure is returned from the lambda. When removing records fails, the queue entries
  // are not touched.
  return db_.transaction([&]() -> Result<void> {
    if (auto removed = removeOwnedRecords(db_, userId); !removed) return removed;
    auto entries = queue_.removeEntriesOf(userId);
    if (!entries) return tl::unexpected(entries.error());
    return {};
  });
}

asio::awaitable<Result<void>> AccountService::deleteAccount(std::string confirmation) {
  // The comparison is exact and case-sensitive, so the lowercase phrase is refused.
  if (confirmation != kDeletionPhrase) {
    co_return fail(ErrorCode::kInvalidArgs, "Le texte de confirmation ne correspond pas");
  }
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) co_return fail(ErrorCode::kNotAuthenticated, "Utilisateur non authentifié");
  // The backend deletion comes first. On its error the method returns before anything local
  // changes, so an offline attempt keeps the local records and the session.
  BackendResult removed = co_await backend_.rpc("delete_user_account", json::object());
  if (removed.error) co_return tl::unexpected(backendError(*removed.error));
  // The account is gone: whatever happens to the local copy, the session ends here.
  Result<void> local = removeLocalTraces(userId);
  // These steps run even when the local removal failed, and its result is returned last. Clearing
  // lastProfile_ makes the next getProfile announce its answer again.
  if (reloadStores_) reloadStores_();
  lastProfile_.reset();
  backend_.auth().endLocalSession();
  co_return local;
}

}  // namespace quill
