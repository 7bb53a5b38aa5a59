// TimeBlockStore operations (see time_block_store.h). Event loop only.
#include "planning/time_block_store.h"

#include <chrono>
#include <cstdio>

#include "backend/postgrest_query.h"
#include "planning/icalendar.h"
#include "planning/time_block_rules.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

RecordStoreSpec timeBlockSpec() {
  // The query hook orders fetched rows by start_time. backendTable is set to "timeblocks", while
  // kTable names the table "time_blocks".
  RecordStoreSpec spec{"timeblocks",
                       "timeblock",
                       TimeBlockStore::kTable,
                       "timeblocks",
                       "TimeBlock not found",
                       plainRecordFromBackend,
                       [](PostgrestQuery& query) {
                         query.order("start_time", OrderOptions{true, {}});
                       }};
  spec.backendTable = "timeblocks";
  return spec;
}

// The fields a new block takes from what the caller gave, with their defaults.
json newBlockFields(const json& given) {
  // A non-object input becomes an empty object. Store-owned fields are erased, so a caller cannot
  // set the id, owner, timestamps, deletion, version or sync state.
  json fields = given.is_object() ? given : json::object();
  for (const char* owned :
       {"id", "user_id", "created_at", "updated_at", "deleted_at", "version", "synced"}) {
    fields.erase(owned);
  }
  // A missing or empty colour takes the default.
  if (textOf(fields, "color").empty()) fields["color"] = kDefaultTimeBlockColor;
  fields["is_locked"] = false;
  // is_recurring is derived from whether a rule is present; recurrence_exceptions becomes an empty
  // array unless the caller gave an array.
  fields["is_recurring"] = !textOf(fields, "recurrence_rule").empty();
  if (!fields["recurrence_exceptions"].is_array()) fields["recurrence_exceptions"] = json::array();
  return fields;
}

}  // namespace

TimeBlockStore::TimeBlockStore(StoreContext context)
    : RecordStore(std::move(context), timeBlockSpec()) {}

asio::awaitable<void> TimeBlockStore::fetchTimeBlocks() { co_await fetchAndMerge(); }

asio::awaitable<Result<json>> TimeBlockStore::addTimeBlock(json fields) {
  json given = newBlockFields(fields);
  // The fields are checked before the signed-in user is looked at, so bad fields report their own
  // message even when nobody is signed in.
  if (auto checked = checkTimeBlock(given); !checked) co_return tl::unexpected(checked.error());
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // stampNew adds the owner and timestamps using the store's clock before the record is created.
  co_return co_await createRecord(stampNew(given, userId, ctx_.clock));
}

asio::awaitable<Result<void>> TimeBlockStore::updateTimeBlock(std::string id, json changes) {
  // An unknown id fails before the sign-in check.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  json record = stampChange(*local, changes, ctx_.clock);
  // is_recurring is recomputed only when the change names recurrence_rule; the merged record is
  // then checked as a whole, so a partial change is validated against the stored fields.
  if (changes.is_object() && changes.contains("recurrence_rule")) {
    record["is_recurring"] = !textOf(record, "recurrence_rule").empty();
  }
  if (auto checked = checkTimeBlock(record); !checked) co_return tl::unexpected(checked.error());
  auto stored = co_await changeRecord(std::move(record));
  // Only the error is kept; a successful result becomes void.
  if (!stored) co_return tl::unexpected(stored.error());
  co_return Result<void>{};
}

asio::awaitable<Result<void>> TimeBlockStore::deleteTimeBlock(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  // The existence check runs first, so an unknown id gives the not-found error; the one id is then
  // soft-deleted through the batch call.
  std::vector<std::string> ids{id};
  co_return co_await softDeleteAll(std::move(ids));
}

asio::awaitable<void> TimeBlockStore::syncTimeBlocks() {
  // Queued local changes are replayed before the fetch, so the merge runs after they have been
  // sent.
  co_await replayQueued();
  co_await fetchAndMerge();
}

std::vector<json> TimeBlockStore::listedBlocks() const {
  std::vector<json> blocks;
  // Each block is moved out of the local copy `listed`, which is not used afterwards.
  json listed = state()["timeblocks"];
  for (auto& block : listed) blocks.push_back(std::move(block));
  return blocks;
}

json TimeBlockStore::getTimeBlocksByDateRange(const std::string& start,
                                              const std::string& end) const {
  // The vector of matching blocks is returned as a JSON array.
  return blocksStartingWithin(listedBlocks(), start, end);
}

json TimeBlockStore::detectConflicts(const std::string& start, const std::string& end,
                                     const std::string& excludeId) const {
  return overlappingBlocks(listedBlocks(), start, end, excludeId);
}

json TimeBlockStore::calendarEvents(const std::vector<json>& tasks, const CalendarFilters& filters,
                                    std::optional<CalendarRange> range,
                                    const TimeZone& zone) const {
  // Microseconds since the store clock's epoch, passed to combineCalendarEvents as now.
  int64_t now =
      std::chrono::duration_cast<std::chrono::microseconds>(ctx_.clock.now().time_since_epoch())
          .count();
  return combineCalendarEvents(tasks, listedBlocks(), filters, range, zone, now);
}

json TimeBlockStore::exportICalendar(const std::vector<json>& tasks, const TimeZone& zone,
                                     const std::string& uidDomain) const {
  int64_t now =
      std::chrono::duration_cast<std::chrono::microseconds>(ctx_.clock.now().time_since_epoch())
          .count();
  // One `now` serves both the DTSTAMP and the file's date. The date is the local day in `zone`, so
  // 2026-03-10T02:00Z in New York gives "quillmark-calendar-2026-03-09.ics".
  ICalendarOptions options{uidDomain, &zone, now};
  std::chrono::year_month_day today{
      std::chrono::sys_days{std::chrono::days{localDayOf(now, zone)}}};
  // The name is 33 characters, which fits in 48 with its terminator.
  char name[48];
  std::snprintf(name, sizeof name, "quillmark-calendar-%04d-%02u-%02u.ics", int(today.year()),
                unsigned(today.month()), unsigned(today.day()));
  return {{"fileName", name},
          {"mimeType", "text/calendar;charset=utf-8"},
          {"content", buildICalendar(tasks, listedBlocks(), options)}};
}

}  // namespace quill
