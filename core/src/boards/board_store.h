// BoardStore owns the signed-in user's kanban boards (`boards`) on the shared record-store body,
// makes boards from the built-in templates (the board, then its columns through the column
// store), and computes a board's flow figures from the local tasks. The first board a user makes
// is the default board, which also holds the tasks on no board. Deleting a board takes its tasks
// off it (through the task store), deletes its columns, then the board; when it was the default
// board the oldest remaining board becomes the default. Publishes "boards.changed". Event loop
// only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "boards/board_rules.h"
#include "stores/record_store.h"

namespace quill {

class ColumnStore;
class TaskStore;

class BoardStore : public RecordStore {
 public:
  static constexpr const char* kTable = "boards";

  BoardStore(StoreContext context, ColumnStore& columns, TaskStore& tasks);

  // The store's fetchAndMerge (see RecordStore).
  boost::asio::awaitable<void> fetchBoards();
  // Creates a board from {title, description, color, is_default, template_type}; the stored
  // record. "User not authenticated" when nobody is signed in.
  boost::asio::awaitable<Result<json>> createBoard(json fields);
  // A board from a built-in template ("scrum", "kanban", "custom") with its columns; an empty
  // title gives the template's. Default board only when the user has no board yet.
  boost::asio::awaitable<Result<json>> createFromTemplate(std::string templateType,
                                                          std::string title);
  // Changes a board ("Board not found" for an unknown id).
  boost::asio::awaitable<Result<void>> updateBoard(std::string id, json changes);
  // See the class comment. A failure leaves the board in place (what was done stays done and
  // deleting again finishes the work).
  boost::asio::awaitable<Result<void>> deleteBoard(std::string id);
  // The board's figures from the local tasks and columns; "Board not found" for an unknown id.
  Result<BoardMetrics> getBoardMetrics(const std::string& boardId);
  // Replays the queued board changes in queue order.
  boost::asio::awaitable<void> syncBoards();

 private:
  ColumnStore& columns_;
  TaskStore& tasks_;
};

}  // namespace quill
