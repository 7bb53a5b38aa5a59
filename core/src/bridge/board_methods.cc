// Bridge methods boards.* and columns.*: state, fetch, create (also from a template), update,
// delete, reorder, a board's flow figures, sync. Event loop only.
#include "boards/board_store.h"
#include "boards/column_store.h"
#include "bridge/bridge_methods.h"

namespace quill {
namespace asio = boost::asio;

namespace {

// Called only at the end of registerBoardMethods, so columns.* exist exactly when boards.* do. The
// column store must outlive the table, because handlers capture it by reference.
void registerColumnMethods(MethodTable& table, ColumnStore& columns) {
  table.bind("columns.getState", "Every column of the user's boards {columns, loading, error}", {},
             [&columns](Args) -> asio::awaitable<Result<json>> { co_return columns.state(); });
  table.bind("columns.fetchColumns", "Local columns at once, then the backend's merged in",
             {optionalArg("boardId", ArgType::kString)},
             [&columns](Args) -> asio::awaitable<Result<json>> {
               // The reply is null and comes only after fetchColumns has finished. Callers read
               // the merged columns through columns.getState.
               co_await columns.fetchColumns();
               co_return json();
             });
  table.bind("columns.createColumn", "Creates a column (after the board's last by default)",
             {arg("column", ArgType::kObject)},
             [&columns](Args a) -> asio::awaitable<Result<json>> {
               // The store's Result is passed straight through, so its record or its error becomes
               // the reply.
               co_return co_await columns.createColumn(a.value("column"));
             });
  table.bind("columns.updateColumn", "Changes a column",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&columns](Args a) -> asio::awaitable<Result<json>> {
               // valueOf adapts updateColumn's outcome into the reply.
               co_return valueOf(co_await columns.updateColumn(a.text("id"), a.value("changes")));
             });
  table.bind("columns.deleteColumn", "Takes its tasks out of the column, then deletes it",
             {arg("id", ArgType::kString)}, [&columns](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await columns.deleteColumn(a.text("id")));
             });
  table.bind("columns.reorderColumns", "Positions a board's columns in the given order",
             {arg("boardId", ArgType::kString), arg("columnIds", ArgType::kArray)},
             [&columns](Args a) -> asio::awaitable<Result<json>> {
               // Entries that are not strings are dropped silently rather than rejected. For
               // example, ["a", 3, "b"] reorders only a and b. checkArgs has already made sure
               // columnIds is an array.
               std::vector<std::string> ids;
               for (const auto& id : a.value("columnIds")) {
                 if (id.is_string()) ids.push_back(id.get<std::string>());
               }
               // A list of only non-strings still reaches the store, as an empty id list.
               co_return valueOf(co_await columns.reorderColumns(a.text("boardId"), ids));
             });
  table.bind("columns.syncColumns", "Sends the queued column changes", {},
             [&columns](Args) -> asio::awaitable<Result<json>> {
               // This answers null once the queued column changes have been sent.
               co_await columns.syncColumns();
               co_return json();
             });
}

}  // namespace

// Both stores are captured by reference and must live as long as the table.
void registerBoardMethods(MethodTable& table, BoardStore& boards, ColumnStore& columns) {
  table.bind("boards.getState", "The board list {boards, loading, error}", {},
             [&boards](Args) -> asio::awaitable<Result<json>> { co_return boards.state(); });
  table.bind("boards.fetchBoards", "Local boards at once, then the backend's merged in", {},
             [&boards](Args) -> asio::awaitable<Result<json>> {
               co_await boards.fetchBoards();
               co_return json();
             });
  table.bind("boards.createBoard", "Creates a board; the stored record",
             {arg("board", ArgType::kObject)}, [&boards](Args a) -> asio::awaitable<Result<json>> {
               // Answers with the record the store saved, or its error.
               co_return co_await boards.createBoard(a.value("board"));
             });
  table.bind("boards.createFromTemplate",
             "Creates a board and its columns from a built-in template (scrum, kanban, custom)",
             {arg("templateType", ArgType::kString), optionalArg("title", ArgType::kString, "")},
             [&boards](Args a) -> asio::awaitable<Result<json>> {
               // When title is omitted, the empty-string fallback is passed on. How the store
               // handles an empty title decides the board's name.
               co_return co_await boards.createFromTemplate(a.text("templateType"),
                                                            a.text("title"));
             });
  table.bind("boards.updateBoard", "Changes a board",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&boards](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await boards.updateBoard(a.text("id"), a.value("changes")));
             });
  table.bind("boards.deleteBoard",
             "Takes the board's tasks off it, deletes its columns, then the board",
             {arg("id", ArgType::kString)}, [&boards](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await boards.deleteBoard(a.text("id")));
             });
  table.bind("boards.getBoardMetrics", "A board's flow figures from the local tasks",
             {arg("boardId", ArgType::kString)},
             [&boards](Args a) -> asio::awaitable<Result<json>> {
               // getBoardMetrics is synchronous and reads only local tasks, so this call never
               // waits on the backend.
               auto metrics = boards.getBoardMetrics(a.text("boardId"));
               // The store's error is forwarded unchanged.
               if (!metrics) co_return tl::unexpected(metrics.error());
               // Only on success are the figures turned into JSON.
               co_return metrics->toJson();
             });
  table.bind("boards.syncBoards", "Sends the queued board changes", {},
             [&boards](Args) -> asio::awaitable<Result<json>> {
               co_await boards.syncBoards();
               co_return json();
             });
  // bind replaces any earlier method of the same name, so column names must stay distinct from
  // board names.
  registerColumnMethods(table, columns);
}

}  // namespace quill
