// ColumnStore owns the columns of the signed-in user's boards (`board_columns`) on the shared
// record-store body: a change and its queue entry commit in one local transaction, then go to
// the backend when online. A new column goes after the board's last one unless a position is
// given; deleting a column first takes the tasks placed in it out of it (through the task store)
// so none points at a deleted column. Publishes "columns.changed" with every column of every
// board (the page picks a board's own). Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "stores/record_store.h"

namespace quill {

class TaskStore;

class ColumnStore : public RecordStore {
 public:
  static constexpr const char* kTable = "board_columns";

  ColumnStore(StoreContext context, TaskStore& tasks);

  // The store's fetchAndMerge (see RecordStore): every column of the user's boards.
  boost::asio::awaitable<void> fetchColumns();
  // Creates a column from {board_id, title, position, color, wip_limit, is_done_column}; the
  // stored record. "board_id is required" without a board, "User not authenticated" when
  // nobody is signed in.
  boost::asio::awaitable<Result<json>> createColumn(json fields);
  // Changes a column ("Column not found" for an unknown id).
  boost::asio::awaitable<Result<void>> updateColumn(std::string id, json changes);
  // Takes the tasks placed in the column out of it, then soft-deletes it.
  boost::asio::awaitable<Result<void>> deleteColumn(std::string id);
  // Gives the board's columns named in `orderedIds` the positions 0, 1, ... in that order (ids
  // of other boards' or unknown columns are skipped), in one local transaction.
  boost::asio::awaitable<Result<void>> reorderColumns(std::string boardId,
                                                      std::vector<std::string> orderedIds);
  // Soft-deletes every column of the board in one local transaction.
  boost::asio::awaitable<Result<void>> deleteColumnsOfBoard(std::string boardId);
  // The board's columns that are not deleted, by position.
  Result<std::vector<json>> columnsOfBoard(const std::string& boardId);
  // Replays the queued column changes in queue order.
  boost::asio::awaitable<void> syncColumns();

 private:
  TaskStore& tasks_;
};

}  // namespace quill
