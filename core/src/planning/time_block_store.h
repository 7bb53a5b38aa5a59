// TimeBlockStore owns the signed-in user's time blocks (spans of a day reserved for some work,
// optionally for a task) on the shared record-store body: a change and its queue entry commit
// in one local transaction, then go to the backend (table "timeblocks") when online; a fetch
// shows the local blocks at once, then merges the backend's without overwriting unsynced ones.
// Fields are checked before anything is written. Publishes "timeblocks.changed". Event loop
// only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "planning/calendar_events.h"
#include "stores/record_store.h"

namespace quill {

class TimeBlockStore : public RecordStore {
 public:
  static constexpr const char* kTable = "time_blocks";

  explicit TimeBlockStore(StoreContext context);

  // The store's fetchAndMerge (see RecordStore).
  boost::asio::awaitable<void> fetchTimeBlocks();
  // Creates a block; the stored record. The field check's message for bad fields (see
  // checkTimeBlock), "User not authenticated" when nobody is signed in.
  boost::asio::awaitable<Result<json>> addTimeBlock(json fields);
  // Changes a block ("TimeBlock not found" for an unknown id); the changed block is checked.
  boost::asio::awaitable<Result<void>> updateTimeBlock(std::string id, json changes);
  // Soft-deletes a block ("TimeBlock not found" for an unknown id).
  boost::asio::awaitable<Result<void>> deleteTimeBlock(std::string id);
  // Sends the queued block changes, then merges the backend's blocks.
  boost::asio::awaitable<void> syncTimeBlocks();
  // The listed blocks starting within [start, end] (see blocksStartingWithin).
  json getTimeBlocksByDateRange(const std::string& start, const std::string& end) const;
  // The listed blocks [start, end) overlaps, `excludeId` left out (see overlappingBlocks).
  json detectConflicts(const std::string& start, const std::string& end,
                       const std::string& excludeId) const;
  // The iCalendar file of `tasks` and the listed blocks: {fileName
  // "quillmark-calendar-<local yyyy-MM-dd>.ics", mimeType, content} (see buildICalendar).
  json exportICalendar(const std::vector<json>& tasks, const TimeZone& zone,
                       const std::string& uidDomain) const;
  // The calendar's events from `tasks` and the listed blocks (see combineCalendarEvents).
  json calendarEvents(const std::vector<json>& tasks, const CalendarFilters& filters,
                      std::optional<CalendarRange> range, const TimeZone& zone) const;

 private:
  std::vector<json> listedBlocks() const;
};

}  // namespace quill
