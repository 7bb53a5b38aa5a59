// Bridge methods timeblocks.*: state, fetch, add, update, delete, sync, the blocks starting in a
// range and the blocks a span overlaps. Event loop only.
#include "bridge/bridge_methods.h"
#include "planning/time_block_store.h"

namespace quill {
namespace asio = boost::asio;

void registerTimeBlockMethods(MethodTable& table, TimeBlockStore& blocks) {
  table.bind("timeblocks.getState", "The time-block list {timeblocks, loading, error}", {},
             [&blocks](Args) -> asio::awaitable<Result<json>> { co_return blocks.state(); });
  table.bind("timeblocks.fetchTimeBlocks", "Local blocks at once, then the backend's merged in", {},
             [&blocks](Args) -> asio::awaitable<Result<json>> {
               co_await blocks.fetchTimeBlocks();
               co_return json();
             });
  table.bind("timeblocks.addTimeBlock", "Creates a time block; the stored record",
             {arg("block", ArgType::kObject)}, [&blocks](Args a) -> asio::awaitable<Result<json>> {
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
               co_return blocks.getTimeBlocksByDateRange(a.text("start"), a.text("end"));
             });
  table.bind("timeblocks.detectConflicts", "The blocks the span [start, end) overlaps",
             {arg("start", ArgType::kString), arg("end", ArgType::kString),
              optionalArg("excludeId", ArgType::kString, "")},
             [&blocks](Args a) -> asio::awaitable<Result<json>> {
               co_return blocks.detectConflicts(a.text("start"), a.text("end"),
                                                a.text("excludeId"));
             });
}

}  // namespace quill
