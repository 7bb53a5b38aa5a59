// NotificationStore operations (see notification_store.h). Event loop only.
#include "collaboration/notification_store.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "backend/postgrest_query.h"
#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Converts a pulled row, with created_at and read_at passed to rowWithTimes as its time fields.
json notificationFromBackend(const json& row) {
  return rowWithTimes(row, {"created_at", "read_at"});
}

// What an addressee sends for a change: only the read state. The notice itself was written by
// its actor, who stays its actor.
json readStateRow(const QueueEntry& entry) {
  // The id is always sent; user_id, read and read_at are copied only when the queued data has
  // them.
  json row = {{"id", entry.entityId}};
  for (const char* field : {"user_id", "read", "read_at"}) {
    if (entry.data.contains(field)) row[field] = entry.data[field];
  }
  return prepareForSupabase(row);
}

RecordStoreSpec notificationSpec() {
  // The local and remote tables share the name kTable. A pull is ordered on created_at and limited
  // to kPulled (100) rows.
  RecordStoreSpec spec{"notifications",
                       "notification",
                       NotificationStore::kTable,
                       NotificationStore::kTable,
                       "Notification not found",
                       notificationFromBackend,
                       [](PostgrestQuery& query) {
                         query.order("created_at", OrderOptions{false, {}});
                         query.limit(NotificationStore::kPulled);
                       }};
  spec.versioned = false;
  // A queued change sends only the read-state row, so syncing never rewrites the notice's own
  // fields.
  spec.upsertRow = readStateRow;
  return spec;
}

}  // namespace

NotificationStore::NotificationStore(StoreContext context)
    : RecordStore(std::move(context), notificationSpec()) {}

asio::awaitable<void> NotificationStore::fetchNotifications() {
  // The local rows are loaded first; the pull is started only afterwards and is not awaited.
  co_await loadLocal();
  // The pull goes on by itself: its rows arrive as changes, and no caller waits on the network.
  remoteChanged(co_await asio::this_coro::executor);
}

// Reports that arrive during a refresh are merged into one more pass. Example: three reports
// during one fetch give exactly one extra fetch. The spawned coroutine captures `this`, so the
// store must outlive it.
void NotificationStore::remoteChanged(asio::any_io_executor loop) {
  if (refreshing_) {
    refreshAgain_ = true;
    return;
  }
  refreshing_ = true;
  asio::co_spawn(
      loop,
      [this]() -> asio::awaitable<void> {
        do {
          // The flag is cleared before each fetch, so a report that arrives during that fetch
          // causes another pass after it.
          refreshAgain_ = false;
          co_await fetchAndMerge();
        } while (refreshAgain_);
        refreshing_ = false;
      },
      asio::detached);
}

asio::awaitable<void> NotificationStore::markAsRead(std::string id) {
  auto local = requireRecord(id);
  if (!local) {
    failWith(local.error());
    co_return;
  }
  // A notification already read is left as it is, so its first read_at is kept.
  if (flagOf(*local, "read")) co_return;
  json record = *local;
  record["read"] = true;
  record["read_at"] = ctx_.clock.isoNow();
  // Marked unsynced so the queued change is sent and a pull does not overwrite it.
  record["synced"] = false;
  co_await changeRecord(record);
}

asio::awaitable<void> NotificationStore::markAllAsRead() {
  auto records = ownRecords();
  if (!records) {
    failWith(records.error());
    co_return;
  }
  std::vector<json> unread;
  // All notifications marked in one call share the same read_at.
  const std::string now = ctx_.clock.isoNow();
  for (auto& record : *records) {
    if (flagOf(record, "read")) continue;
    record["read"] = true;
    record["read_at"] = now;
    record["synced"] = false;
    unread.push_back(std::move(record));
  }
  // With nothing unread, nothing is written and nothing is published.
  if (!unread.empty()) co_await changeRecords(std::move(unread));
}

asio::awaitable<void> NotificationStore::deleteNotification(std::string id) {
  // Existence is checked first, so a missing id sets `error` instead of calling hardDelete.
  auto local = requireRecord(id);
  if (!local) {
    failWith(local.error());
    co_return;
  }
  co_await hardDelete(id);
}

asio::awaitable<void> NotificationStore::deleteAllNotifications() {
  auto records = ownRecords();
  if (!records) {
    failWith(records.error());
    co_return;
  }
  // Deletions run one after another, each awaited before the next.
  for (const auto& record : *records) co_await hardDelete(idOf(record));
}

}  // namespace quill
