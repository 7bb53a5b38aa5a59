// ColumnStore operations (see column_store.h). Event loop only.
#include "boards/column_store.h"

#include <algorithm>

#include "backend/postgrest_query.h"
#include "boards/board_rules.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Builds the spec the shared record-store body runs on: the kTable name fills both table slots, a
// miss reports "Column not found", rows from the backend go through plainRecordFromBackend, and
// the lambda is applied to each backend query the spec builds.
RecordStoreSpec columnSpec() {
  return {"columns",
          "board_column",
          ColumnStore::kTable,
          ColumnStore::kTable,
          "Column not found",
          plainRecordFromBackend,
          [](PostgrestQuery& query) {
            // Sorts the backend rows by position.
            query.order("position", OrderOptions{true, {}});
          }};
}

// The fields a new column takes from what the caller gave, with their defaults.
json newColumnFields(const json& given, int64_t position) {
  // A wip_limit of zero, a negative one or none at all is stored as null, because the -1 default
  // fails the "> 0" test; for example 0 gives null and 5 gives 5.
  json fields = {{"board_id", textOf(given, "board_id")},
                 {"title", textOf(given, "title")},
                 {"position", position},
                 {"color", textOf(given, "color")},
                 {"wip_limit", integerOf(given, "wip_limit", -1) > 0
                                   ? json(integerOf(given, "wip_limit"))
                                   : json()},
                 {"is_done_column", flagOf(given, "is_done_column")}};
  // The defaults are applied after the object is built, so an empty string given by the caller is
  // replaced just as a missing field is.
  if (textOf(fields, "title").empty()) fields["title"] = "Untitled Column";
  if (textOf(fields, "color").empty()) fields["color"] = kDefaultBoardColor;
  return fields;
}

}  // namespace

// The task store is held by reference, so it must outlive this store; deleteColumn goes through
// it.
ColumnStore::ColumnStore(StoreContext context, TaskStore& tasks)
    : RecordStore(std::move(context), columnSpec()), tasks_(tasks) {}

asio::awaitable<void> ColumnStore::fetchColumns() { co_await fetchAndMerge(); }

Result<std::vector<json>> ColumnStore::columnsOfBoard(const std::string& boardId) {
  // Reads from the local records only, with no backend round trip; a failed local read is passed
  // straight back.
  auto all = ownRecords();
  if (!all) return tl::unexpected(all.error());
  // The quill:: qualification is needed. Inside the class, the bare name finds this one-argument
  // member instead of the free helper that filters by board.
  return quill::columnsOfBoard(*all, boardId);
}

asio::awaitable<Result<json>> ColumnStore::createColumn(json fields) {
  std::string userId = currentUser();
  // The sign-in check runs before the argument check, so a signed-out caller gets "User not
  // authenticated" even when board_id is missing.
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  if (!fields.is_object() || textOf(fields, "board_id").empty()) {
    co_return tl::unexpected(failWith(Error{ErrorCode::kInvalidArgs, "board_id is required"}));
  }
  int64_t position = 0;
  // Only an integer position is taken as given, even if it equals a sibling's. A fractional or
  // string position falls through to appending.
  if (fields.contains("position") && fields["position"].is_number_integer()) {
    position = fields["position"].get<int64_t>();
  } else {
    // Appends after the highest sibling. For positions 0, 1 and 4 the result is 5, and a board
    // with no columns gives 0. Gaps are not closed.
    auto siblings = columnsOfBoard(textOf(fields, "board_id"));
    if (!siblings) co_return tl::unexpected(failWith(siblings.error()));
    for (const auto& column : *siblings) {
      position = std::max(position, integerOf(column, "position") + 1);
    }
  }
  // The record is stamped with the signed-in user and the context clock before it is written.
  json record = stampNew(newColumnFields(fields, position), userId, ctx_.clock);
  co_return co_await createRecord(std::move(record));
}

asio::awaitable<Result<void>> ColumnStore::updateColumn(std::string id, json changes) {
  // The record lookup comes first, so an unknown id reports "Column not found" even when nobody is
  // signed in.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // The changes are merged onto the local record with a fresh stamp, and the result is discarded
  // once it succeeds.
  auto stored = co_await changeRecord(stampChange(*local, changes, ctx_.clock));
  if (!stored) co_return tl::unexpected(stored.error());
  co_return Result<void>{};
}

asio::awaitable<Result<void>> ColumnStore::deleteColumn(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  std::vector<std::string> cleared{"column_id", "board_position"};
  // Tasks are detached before the delete. If detaching fails, the column stays in place, so no
  // task is left pointing at a deleted column.
  auto detached = co_await tasks_.clearPlacement("column_id", id, std::move(cleared));
  if (!detached) co_return tl::unexpected(failWith(detached.error()));
  std::vector<std::string> ids{id};
  // Reuses the batch soft-delete with a single id.
  co_return co_await softDeleteAll(std::move(ids));
}

asio::awaitable<Result<void>> ColumnStore::reorderColumns(std::string boardId,
                                                          std::vector<std::string> orderedIds) {
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto columns = columnsOfBoard(boardId);
  if (!columns) co_return tl::unexpected(failWith(columns.error()));
  std::vector<json> moved;
  // The loop index, not a running count, becomes the position, so a skipped id leaves a gap. For
  // ["a", "x", "b"] with x unknown, a gets 0 and b gets 2. Columns not listed keep their old
  // positions. A repeated id adds a second change for the same column.
  for (size_t index = 0; index < orderedIds.size(); ++index) {
    auto found = std::find_if(columns->begin(), columns->end(), [&](const json& column) {
      return idOf(column) == orderedIds[index];
    });
    if (found == columns->end()) continue;
    json changes = {{"position", static_cast<int64_t>(index)}};
    moved.push_back(stampChange(*found, changes, ctx_.clock));
  }
  // All changes go out in one batch. An empty list is passed through as is.
  co_return co_await changeRecords(std::move(moved));
}

// Unlike deleteColumn, this leaves task placements untouched. A board without columns passes an
// empty id list.
asio::awaitable<Result<void>> ColumnStore::deleteColumnsOfBoard(std::string boardId) {
  auto columns = columnsOfBoard(boardId);
  if (!columns) co_return tl::unexpected(failWith(columns.error()));
  std::vector<std::string> ids;
  for (const auto& column : *columns) ids.push_back(idOf(column));
  co_return co_await softDeleteAll(std::move(ids));
}

// Thin wrappers over the base class's replay, giving the bridge a column-specific name.
asio::awaitable<void> ColumnStore::syncColumns() { co_await replayQueued(); }

}  // namespace quill
