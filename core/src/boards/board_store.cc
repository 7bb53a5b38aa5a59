// BoardStore operations (see board_store.h). Event loop only.
#include "boards/board_store.h"

#include <algorithm>

#include "backend/postgrest_query.h"
#include "boards/column_store.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The fetch query orders rows by created_at; the other fields configure the shared record-store
// body for the boards table.
RecordStoreSpec boardSpec() {
  return {"boards",
          "board",
          BoardStore::kTable,
          BoardStore::kTable,
          "Board not found",
          plainRecordFromBackend,
          [](PostgrestQuery& query) {
            query.order("created_at", OrderOptions{true, {}});
          }};
}

// The fields a new board takes from what the caller gave, with their defaults.
json newBoardFields(const json& given) {
  // Fields of the wrong type fall back: a null title ends up "Untitled Board" and an is_default of
  // "yes" false; description and template_type pass through, null when absent.
  json fields = {{"title", textOf(given, "title")},
                 {"description", given.value("description", json())},
                 {"color", textOf(given, "color")},
                 {"is_default", flagOf(given, "is_default")},
                 {"template_type", given.value("template_type", json())}};
  if (textOf(fields, "title").empty()) fields["title"] = "Untitled Board";
  if (textOf(fields, "color").empty()) fields["color"] = kDefaultBoardColor;
  return fields;
}

}  // namespace

BoardStore::BoardStore(StoreContext context, ColumnStore& columns, TaskStore& tasks)
    : RecordStore(std::move(context), boardSpec()), columns_(columns), tasks_(tasks) {}

asio::awaitable<void> BoardStore::fetchBoards() { co_await fetchAndMerge(); }

asio::awaitable<Result<json>> BoardStore::createBoard(json fields) {
  std::string userId = currentUser();
  // Creating requires a signed-in user; the record is stamped with that user and the clock before
  // it is stored.
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // A non-object is replaced by an empty object so every field takes its default.
  if (!fields.is_object()) fields = json::object();
  json record = stampNew(newBoardFields(fields), userId, ctx_.clock);
  co_return co_await createRecord(std::move(record));
}

asio::awaitable<Result<json>> BoardStore::createFromTemplate(std::string templateType,
                                                             std::string title) {
  const BoardTemplate* chosen = boardTemplate(templateType);
  if (!chosen) {
    co_return tl::unexpected(failWith(Error{ErrorCode::kInvalidArgs,
                                            "Unknown board template: " + templateType}));
  }
  auto existing = ownRecords();
  if (!existing) co_return tl::unexpected(failWith(existing.error()));
  // Deleted boards are ignored, so a user whose boards were all deleted gets a new default board.
  bool first = std::none_of(existing->begin(), existing->end(),
                            [](const json& board) { return !isDeleted(board); });
  json fields = {{"title", title.empty() ? chosen->title : title},
                 {"description", chosen->description},
                 {"template_type", chosen->type},
                 {"is_default", first}};
  // The board is created first because each column needs its id.
  auto board = co_await createBoard(std::move(fields));
  if (!board) co_return board;
  for (size_t position = 0; position < chosen->columns.size(); ++position) {
    const ColumnTemplate& column = chosen->columns[position];
    json columnFields = {{"board_id", idOf(*board)},
                         {"title", column.title},
                         {"position", static_cast<int64_t>(position)},
                         {"color", column.color},
                         {"wip_limit", column.wipLimit ? json(*column.wipLimit) : json()},
                         {"is_done_column", column.isDone}};
    auto created = co_await columns_.createColumn(std::move(columnFields));
    // A failing column stops the loop and returns the error; the board and the columns already
    // created stay.
    if (!created) co_return tl::unexpected(failWith(created.error()));
  }
  co_return board;
}

asio::awaitable<Result<void>> BoardStore::updateBoard(std::string id, json changes) {
  // The id is checked before the user, so an unknown id reports "Board not found" even when nobody
  // is signed in.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto stored = co_await changeRecord(stampChange(*local, changes, ctx_.clock));
  if (!stored) co_return tl::unexpected(stored.error());
  co_return Result<void>{};
}

asio::awaitable<Result<void>> BoardStore::deleteBoard(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  // Tasks first, then columns, then the board: a failure leaves the board to delete again.
  std::vector<std::string> cleared{"board_id", "column_id", "board_position"};
  // Clears board_id, column_id and board_position on every task whose board_id is this board; the
  // tasks themselves are kept.
  auto detached = co_await tasks_.clearPlacement("board_id", id, std::move(cleared));
  if (!detached) co_return tl::unexpected(failWith(detached.error()));
  auto columnsGone = co_await columns_.deleteColumnsOfBoard(id);
  if (!columnsGone) co_return tl::unexpected(failWith(columnsGone.error()));
  std::vector<std::string> ids{id};
  auto deleted = co_await softDeleteAll(std::move(ids));
  // A non-default board, or a failed delete, ends here with the delete's result.
  if (!deleted || !flagOf(*local, "is_default")) co_return deleted;
  // The tasks on no board stay on a board: the oldest remaining one becomes the default.
  auto remaining = ownRecords();
  // The board is already deleted, so a failure to read the remaining boards still reports success,
  // with no default chosen.
  if (!remaining) co_return Result<void>{};
  std::erase_if(*remaining, [](const json& board) { return isDeleted(board); });
  if (remaining->empty()) co_return Result<void>{};
  auto oldest =
      std::min_element(remaining->begin(), remaining->end(), [](const json& a, const json& b) {
        // created_at is compared as text, which orders by time only while every value has the same
        // timestamp format.
        return textOf(a, "created_at") < textOf(b, "created_at");
      });
  // Already the default: nothing to write.
  if (flagOf(*oldest, "is_default")) co_return Result<void>{};
  json promoted = {{"is_default", true}};
  auto stored = co_await changeRecord(stampChange(*oldest, promoted, ctx_.clock));
  if (!stored) co_return tl::unexpected(stored.error());
  co_return Result<void>{};
}

Result<BoardMetrics> BoardStore::getBoardMetrics(const std::string& boardId) {
  auto board = requireRecord(boardId);
  if (!board) return tl::unexpected(board.error());
  auto columns = columns_.columnsOfBoard(boardId);
  if (!columns) return tl::unexpected(columns.error());
  // Every task of the user; computeBoardMetrics keeps only the ones this board holds.
  auto tasks = ctx_.db.allForUser(TaskStore::kTable, currentUser());
  if (!tasks) return tl::unexpected(tasks.error());
  // The clock as Unix microseconds, the unit of the timestamps computeBoardMetrics parses.
  int64_t now =
      std::chrono::duration_cast<std::chrono::microseconds>(ctx_.clock.now().time_since_epoch())
          .count();
  return computeBoardMetrics(*board, *columns, *tasks, now);
}

asio::awaitable<void> BoardStore::syncBoards() { co_await replayQueued(); }

}  // namespace quill
