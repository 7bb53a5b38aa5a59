// AccountService is the signed-in user's account as the profile page shows it: the profile
// (AI credits and whether an own AI key is set), the overview (the user and the counts of their
// tasks and notes), the password change, the activity history and the sign-in trail, all read
// from the backend; the data export from the local copy; and the account's deletion, on the
// backend first and then of every local trace of the account. Publishes
// "account.profileChanged" and "account.exportProgress". Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "account/account_export.h"
#include "env/clock.h"
#include "env/event_sink.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class BackendClient;
class LocalDb;
class PostgrestQuery;
class SyncQueue;

class AccountService {
 public:
  // The phrase a deletion must be confirmed with, exactly.
  static constexpr const char* kDeletionPhrase = "SUPPRIMER MON COMPTE";
  // The most rows one activity or sign-in listing returns.
  static constexpr int64_t kMaxListed = 200;

  AccountService(LocalDb& db, SyncQueue& queue, BackendClient& backend, const EventSink& events,
                 const Clock& clock);

  // Called after local records were removed, to show every store's list again.
  void onLocalDataChanged(std::function<void()> reload) { reloadStores_ = std::move(reload); }

  // {email, ai_credits, has_own_ai_key}, or null when nobody is signed in. A missing profile
  // row reads as no credits and no key. "account.profileChanged" carries the answer when it
  // differs from the one before.
  boost::asio::awaitable<Result<json>> getProfile();
  // {email, email_confirmed, created_at, task_count, note_count}; counts leave deleted records out.
  boost::asio::awaitable<Result<json>> getOverview();
  // The backend checks `currentPassword`; a wrong one fails with "Le mot de passe actuel est
  // incorrect", an empty one with invalid_args before anything is sent.
  boost::asio::awaitable<Result<void>> changePassword(std::string currentPassword,
                                                      std::string newPassword);
  // The user's activities, newest first, at most `limit` (1..200), of one type when given,
  // only the flagged ones with `suspiciousOnly`.
  boost::asio::awaitable<Result<json>> listActivities(int64_t limit,
                                                      std::optional<std::string> type,
                                                      bool suspiciousOnly);
  // The user's sign-in attempts, newest first, at most `limit` (1..200).
  boost::asio::awaitable<Result<json>> listSignIns(int64_t limit);
  // The export files of `format` ("json" or "csv") as [{fileName, mimeType, content}];
  // "account.exportProgress" {done, total} after each step.
  Result<json> exportData(const std::string& format);
  // Removes the account on the backend (every record, share granted to it and file), then, only
  // once that succeeded, the account's local records and queue entries in one transaction; the
  // stores are reloaded and the session ends here. Offline or refused: nothing local changes.
  boost::asio::awaitable<Result<void>> deleteAccount(std::string confirmation);

 private:
  boost::asio::awaitable<Result<json>> listNewestFirst(std::string table, std::string columns,
                                                       int64_t limit,
                                                       std::function<void(PostgrestQuery&)> narrow);
  boost::asio::awaitable<Result<int64_t>> countLive(std::string table, std::string userId);
  Result<void> removeLocalTraces(const std::string& userId);

  LocalDb& db_;
  SyncQueue& queue_;
  BackendClient& backend_;
  const EventSink& events_;
  const Clock& clock_;
  std::function<void()> reloadStores_;
  std::optional<json> lastProfile_;
};

}  // namespace quill
