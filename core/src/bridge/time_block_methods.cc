// Bridge methods timeblocks.*: state, fetch, add, update, delete, sync, the blocks starting in a
// range and the blocks a span overlaps; and calendar.getEvents, the calendar's events from the
// listed tasks and blocks. Event loop only.
#include "bridge/bridge_methods.h"
#include "planning/time_block_store.h"
#include "quill/common/time.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The range of calendar.getEvents: none when neither bound is given, else both readable.
Result<std::optional<CalendarRange>> rangeArg(const Args& args) {
  // Both bounds arrive as optional text; the range is all or nothing.
  auto start = args.optionalText("start");
  auto end = args.optionalText("end");
  // With neither bound given, the result is a successful empty optional, meaning no range, and not
  // an error.
  if (!start && !end) return std::optional<CalendarRange>{};
  // When only one bound is given, the other is parsed from empty text. The range is accepted only
  // when both parses succeed.
  auto from = common::parseTimestamp(start.value_or(""));
  auto to = common::parseTimestamp(end.value_or(""));
  if (!from || !to) {
    return fail(ErrorCode::kInvalidArgs,
                "Arguments 'start' and 'end' must be date-times such as 2026-03-09T10:15:00.000Z");
  }
  // The range carries both ends as epoch microseconds.
  return std::optional<CalendarRange>{CalendarRange{from->epochMicros, to->epochMicros}};
}

// The tasks are copied out of the store's current state, so the events are built from the listed
// tasks only.
std::vector<json> listedTasks(const TaskStore& tasks) {
  json listed = tasks.state()["tasks"];
  return std::vector<json>(listed.begin(), listed.end());
}

// The range is checked first and the time zone second, so a bad range is reported even when the
// zone is also bad.
Result<json> calendarEvents(const Args& args, const TimeBlockStore& blocks,
                            const TaskStore& tasks) {
  auto range = rangeArg(args);
  if (!range) return tl::unexpected(range.error());
  // A missing timeZone is handed to TimeZone::named as empty text.
  auto zone = TimeZone::named(args.optionalText("timeZone").value_or(""));
  if (!zone) return tl::unexpected(zone.error());
  return blocks.calendarEvents(listedTasks(tasks), CalendarFilters::fromJson(args.value("filters")),
                               *range, *zone);
}

// The export takes no range: every listed task goes to exportICalendar together with the time
// blocks.
Result<json> iCalendarFile(const Args& args, const TimeBlockStore& blocks, const TaskStore& tasks) {
  auto zone = TimeZone::named(args.optionalText("timeZone").value_or(""));
  if (!zone) return tl::unexpected(zone.error());
  // uidDomain always has a value here, because the binding gives it a default.
  return blocks.exportICalendar(listedTasks(tasks), *zone, args.text("uidDomain"));
}

}  // namespace

void registerTimeBlockMethods(MethodTable& table, TimeBlockStore& blocks, TaskStore& tasks) {
  table.bind("calendar.getEvents",
             "The calendar's events from the tasks and time blocks, series expanded in the range",
             {optionalArg("start", ArgType::kString), optionalArg("end", ArgType::kString),
              optionalArg("filters", ArgType::kObject), optionalArg("timeZone", ArgType::kString)},
             [&blocks, &tasks](Args a) -> asio::awaitable<Result<json>> {
               // Events are computed synchronously inside the coroutine; nothing is awaited.
               co_return calendarEvents(a, blocks, tasks);
             });
  table.bind("calendar.exportICalendar",
             "The iCalendar file of the dated tasks and time blocks {fileName, mimeType, content}",
             {optionalArg("timeZone", ArgType::kString),
              optionalArg("uidDomain", ArgType::kString, "quillmarke.app")},
             [&blocks, &tasks](Args a) -> asio::awaitable<Result<json>> {
               co_return iCalendarFile(a, blocks, tasks);
             });
  table.bind("timeblocks.getState", "The time-block list {timeblocks, loading, error}", {},
             [&blocks](Args) -> asio::awaitable<Result<json>> { co_return blocks.state(); });
  table.bind("timeblocks.fetchTimeBlocks", "Local blocks at once, then the backend's merged in", {},
             [&blocks](Args) -> asio::awaitable<Result<json>> {
               co_await blocks.fetchTimeBlocks();
               co_return json();
             });
  table.bind("timeblocks.addTimeBlock", "Creates a time block; the stored record",
             {arg("block", ArgType::kObject)}, [&blocks](Args a) -> asio::awaitable<Result<json>> {
               // Unlike update and delete, adding replies with the stored record.
               co_return co_await blocks.addTimeBlock(a.value("block"));
             });
  table.bind("timeblocks.updateTimeBlock", "Changes a time block",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&blocks](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await blocks.updateTimeBlock(a.text("id"), a.value("changes")));
             });
  table.bind("timeblocks.deleteTimeBlock", "Soft-deletes a time block",
             {arg("id", ArgType::kString)}, [&blocks](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await blocks.deleteTimeBlock(a.text("id")));
             });
  table.bind("timeblocks.syncTimeBlocks",
             "Sends the queued block changes, then merges the backend's", {},
             [&blocks](Args) -> asio::awaitable<Result<json>> {
               co_await blocks.syncTimeBlocks();
               co_return json();
             });
  table.bind("timeblocks.getTimeBlocksByDateRange", "The blocks starting within [start, end]",
             {arg("start", ArgType::kString), arg("end", ArgType::kString)},
             [&blocks](Args a) -> asio::awaitable<Result<json>> {
               // Both bounds are passed on as unparsed text, leaving their checking to the store.
               co_return blocks.getTimeBlocksByDateRange(a.text("start"), a.text("end"));
             });
  table.bind("timeblocks.detectConflicts", "The blocks the span [start, end) overlaps",
             {arg("start", ArgType::kString), arg("end", ArgType::kString),
              optionalArg("excludeId", ArgType::kString, "")},
             [&blocks](Args a) -> asio::awaitable<Result<json>> {
               // excludeId defaults to empty text, so a.text finds a value even when the caller
               // omits it.
               co_return blocks.detectConflicts(a.text("start"), a.text("end"),
                                                a.text("excludeId"));
             });
}

}  // namespace quill
