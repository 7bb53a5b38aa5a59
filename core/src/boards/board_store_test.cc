// BoardStore and ColumnStore against a real local database and the real backend on loopback:
// boards from templates (default board, columns), reordering, what deleting a column or a board
// does to the tasks placed on them, and the fetch that never overwrites unsynced records.
#include "boards/board_store.h"

#include <gtest/gtest.h>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Each test gets its own server and temporary folder, and SetUp signs up a user so the stores have
// a current user.
class BoardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser("bea@example.com"); }

  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  json fromTemplate(const std::string& type, const std::string& title = "") {
    auto board = rig.run(rig.boards.createFromTemplate(type, title));
    EXPECT_TRUE(board) << board.error().message;
    // A failure is only recorded, not fatal; null JSON is returned so the test carries on and
    // reports its own checks.
    return board ? *board : json();
  }
  std::vector<json> columnsOf(const json& board) {
    auto columns = rig.columns.columnsOfBoard(board["id"]);
    return columns ? *columns : std::vector<json>{};
  }
  std::string addTask(json task) {
    auto id = rig.run(rig.tasks.addTask(std::move(task), std::nullopt));
    EXPECT_TRUE(id) << id.error().message;
    return id ? *id : "";
  }
  json local(const std::string& table, const std::string& id) {
    return rig.localRecord(table, id).value_or(json());
  }

  // Declared before rig, so server and dir are constructed first and destroyed last, as rig takes
  // both.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
};

TEST_F(BoardStoreTest, AFirstBoardFromATemplateIsTheDefaultWithItsColumnsAndReachesTheBackend) {
  // Offline, every creation is queued: 1 board and 5 columns.
  setOffline(true);
  json scrum = fromTemplate("scrum");
  EXPECT_EQ(scrum["title"], "My Scrum Board");
  EXPECT_EQ(scrum["is_default"], true);
  // The template gives no color, so the default board color applies.
  EXPECT_EQ(scrum["color"], "#6366f1");
  auto columns = columnsOf(scrum);
  ASSERT_EQ(columns.size(), 5u);
  std::vector<std::string> titles;
  for (size_t i = 0; i < columns.size(); ++i) {
    titles.push_back(columns[i]["title"]);
    EXPECT_EQ(columns[i]["position"], i);
  }
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Backlog", "To Do", "In Progress", "Review", "Done"}));
  EXPECT_EQ(columns[1]["wip_limit"], 10);
  EXPECT_TRUE(columns[0]["wip_limit"].is_null());
  EXPECT_EQ(columns[4]["is_done_column"], true);
  EXPECT_EQ(rig.queued("board").size(), 1u);
  EXPECT_EQ(rig.queued("board_column").size(), 5u);

  // A given title replaces the template's; the board is not default because the scrum board
  // exists.
  json second = fromTemplate("kanban", "Équipe");
  EXPECT_EQ(second["title"], "Équipe");
  EXPECT_EQ(second["is_default"], false) << "only the first board is the default";

  setOffline(false);
  // Back online, boards and columns each replay their own queue, leaving both empty and the
  // backend holding the rows.
  rig.run(rig.boards.syncBoards());
  rig.run(rig.columns.syncColumns());
  EXPECT_TRUE(rig.queued("board").empty());
  EXPECT_TRUE(rig.queued("board_column").empty());
  EXPECT_EQ(rig.backendRow("boards", scrum["id"])["template_type"], "scrum");
  EXPECT_EQ(rig.backendRow("board_columns", columns[3]["id"])["wip_limit"], 5);
  EXPECT_EQ(local("boards", scrum["id"])["synced"], true);
}

TEST_F(BoardStoreTest, RefusesWhatNamesNothing) {
  struct Case {
    Result<void> result;
    const char* message;
  };
  // A column without board_id is refused.
  auto noBoard = rig.run(rig.columns.createColumn({{"title", "Orpheline"}}));
  ASSERT_FALSE(noBoard);
  EXPECT_EQ(noBoard.error().message, "board_id is required");
  auto unknown = rig.run(rig.boards.createFromTemplate("sprint", ""));
  EXPECT_FALSE(unknown);
  auto odd = rig.run(rig.boards.createBoard({{"title", nullptr}, {"is_default", "yes"}}));
  ASSERT_TRUE(odd) << "fields of the wrong type take their defaults";
  EXPECT_EQ((*odd)["title"], "Untitled Board");
  EXPECT_EQ((*odd)["is_default"], false);
  // Title 3 and position "x" likewise fall back to "Untitled Column" and 0.
  auto oddColumn = rig.run(rig.columns.createColumn(
      {{"board_id", (*odd)["id"]}, {"title", 3}, {"position", "x"}, {"is_done_column", nullptr}}));
  ASSERT_TRUE(oddColumn);
  EXPECT_EQ((*oddColumn)["title"], "Untitled Column");
  EXPECT_EQ((*oddColumn)["position"], 0);
  // Every change to an unknown id fails with the store's not-found message.
  for (const Case& c :
       {Case{rig.run(rig.boards.updateBoard("nope", {{"title", "x"}})), "Board not found"},
        Case{rig.run(rig.boards.deleteBoard("nope")), "Board not found"},
        Case{rig.run(rig.columns.updateColumn("nope", {{"title", "x"}})), "Column not found"},
        Case{rig.run(rig.columns.deleteColumn("nope")), "Column not found"}}) {
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error().message, c.message);
  }
  EXPECT_FALSE(rig.boards.getBoardMetrics("nope"));
}

TEST_F(BoardStoreTest, ReorderingGivesPositionsInTheOrderGivenAndSkipsStrangers) {
  json board = fromTemplate("kanban");
  auto columns = columnsOf(board);  // To Do, In Progress, Done
  json other = fromTemplate("custom");
  setOffline(true);
  // The list mixes an unknown id and a column of another board; positions are the index in this
  // list, so Done 0, To Do 1, In Progress 4, and only those three columns are written.
  std::vector<std::string> order{columns[2]["id"], columns[0]["id"], "unknown",
                                 columnsOf(other)[0]["id"], columns[1]["id"]};
  ASSERT_TRUE(rig.run(rig.columns.reorderColumns(board["id"], order)));
  std::vector<std::string> titles;
  for (const auto& column : columnsOf(board)) titles.push_back(column["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Done", "To Do", "In Progress"}));
  EXPECT_EQ(local("board_columns", columns[1]["id"])["position"], 4)
      << "positions follow the index in the given list";
  EXPECT_EQ(rig.queued("board_column").size(), 3u);
  EXPECT_EQ(columnsOf(other)[0]["position"], 0) << "another board's column is not moved";
}

TEST_F(BoardStoreTest, DeletingAColumnTakesItsTasksOutOfIt) {
  json board = fromTemplate("kanban");
  auto columns = columnsOf(board);
  // One task in the column to delete, with a board position, and one in another column as a
  // control.
  std::string placed = addTask({{"title", "Placée"},
                                {"board_id", board["id"]},
                                {"column_id", columns[1]["id"]},
                                {"board_position", 3}});
  std::string elsewhere =
      addTask({{"title", "Ailleurs"}, {"board_id", board["id"]}, {"column_id", columns[0]["id"]}});
  // Deleting the column clears column_id and board_position locally and on the backend, leaves
  // board_id, and soft-deletes the column row.
  ASSERT_TRUE(rig.run(rig.columns.deleteColumn(columns[1]["id"])));
  json task = local("tasks", placed);
  EXPECT_TRUE(task["column_id"].is_null());
  EXPECT_TRUE(task["board_position"].is_null());
  EXPECT_EQ(task["board_id"], board["id"]) << "the task stays on its board";
  EXPECT_TRUE(rig.backendRow("tasks", placed)["column_id"].is_null());
  EXPECT_EQ(local("tasks", elsewhere)["column_id"], columns[0]["id"]);
  EXPECT_FALSE(rig.backendRow("board_columns", columns[1]["id"])["deleted_at"].is_null());
  EXPECT_EQ(columnsOf(board).size(), 2u);
}

TEST_F(BoardStoreTest, DeletingABoardDetachesItsTasksDeletesItsColumnsAndPassesOnTheDefault) {
  // The scrum board is the first and so the default; the custom board is not.
  json first = fromTemplate("scrum");
  json second = fromTemplate("custom");
  auto columns = columnsOf(first);
  std::string placed = addTask({{"title", "Sur le board"},
                                {"board_id", first["id"]},
                                {"column_id", columns[2]["id"]},
                                {"board_position", 1}});
  // A task on no board, shown by the default board; it must survive the deletion.
  std::string loose = addTask({{"title", "Sans board"}});
  // Succeeds only if detaching tasks, deleting columns and deleting the board all succeed.
  ASSERT_TRUE(rig.run(rig.boards.deleteBoard(first["id"])));

  json task = local("tasks", placed);
  for (const char* field : {"board_id", "column_id", "board_position"}) {
    EXPECT_TRUE(task[field].is_null()) << field;
    EXPECT_TRUE(rig.backendRow("tasks", placed)[field].is_null()) << field;
  }
  EXPECT_TRUE(task["deleted_at"].is_null()) << "tasks are kept";
  EXPECT_TRUE(local("tasks", loose)["deleted_at"].is_null());
  EXPECT_TRUE(columnsOf(first).empty());
  for (const auto& column : columns) {
    EXPECT_FALSE(rig.backendRow("board_columns", column["id"])["deleted_at"].is_null());
  }
  EXPECT_FALSE(rig.backendRow("boards", first["id"])["deleted_at"].is_null());
  // One of the two boards remains in the store's state.
  EXPECT_EQ(rig.boards.state()["boards"].size(), 1u);
  // The custom board, the only one left and so the oldest, is promoted.
  EXPECT_EQ(local("boards", second["id"])["is_default"], true)
      << "the tasks on no board keep a board that shows them";
}

TEST_F(BoardStoreTest, FetchNeverOverwritesUnsyncedBoardsOrColumns) {
  json board = fromTemplate("kanban");
  std::string columnId = columnsOf(board)[0]["id"];
  // Edits made offline stay unsynced and queued.
  setOffline(true);
  ASSERT_TRUE(rig.run(rig.boards.updateBoard(board["id"], {{"title", "Titre local"}})));
  ASSERT_TRUE(rig.run(rig.columns.updateColumn(columnId, {{"title", "Colonne locale"}})));
  setOffline(false);
  // Online again, but nothing is replayed before the fetch, so the backend still has the old
  // titles and the fetch must not apply them.
  rig.run(rig.boards.fetchBoards());
  rig.run(rig.columns.fetchColumns());
  EXPECT_EQ(local("boards", board["id"])["title"], "Titre local");
  EXPECT_EQ(local("board_columns", columnId)["title"], "Colonne locale");
  // The store's state shows the local title too, not only the database.
  EXPECT_EQ(rig.boards.state()["boards"][0]["title"], "Titre local");
}

TEST_F(BoardStoreTest, MetricsReadTheLocalTasks) {
  json board = fromTemplate("kanban");
  auto columns = columnsOf(board);
  // Six in-progress tasks in the kanban In Progress column, whose limit is 5.
  for (int i = 0; i < 6; ++i) {
    addTask({{"title", "Carte " + std::to_string(i)},
             {"status", "in-progress"},
             {"board_id", board["id"]},
             {"column_id", columns[1]["id"]}});
  }
  auto metrics = rig.boards.getBoardMetrics(board["id"]);
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->inProgressTasks, 6);
  ASSERT_EQ(metrics->wipViolations.size(), 1u);
  EXPECT_EQ(metrics->wipViolations[0]["currentCount"], 6);
  EXPECT_EQ(metrics->wipViolations[0]["wipLimit"], 5);
}

TEST_F(BoardStoreTest, TheBackendTellsWhenATaskEnteredItsColumnSoCycleTimeIsMeasured) {
  json board = fromTemplate("kanban");
  auto columns = columnsOf(board);
  std::string id = addTask({{"title", "Mesurée"}, {"status", "todo"}, {"board_id", board["id"]}});
  // One hour between creation and completion gives the expected lead time of 1.0 hours.
  rig.clock.advance(std::chrono::hours(1));
  ASSERT_TRUE(rig.run(rig.tasks.updateTask(
      id, {{"column_id", columns[2]["id"]}, {"status", "done"}, {"board_position", 0}})));
  json task = local("tasks", id);
  ASSERT_TRUE(task["moved_to_column_at"].is_string()) << "the replayed row brings the stamp";
  auto metrics = rig.boards.getBoardMetrics(board["id"]);
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->completedTasks, 1);
  EXPECT_DOUBLE_EQ(*metrics->avgLeadTimeHours, 1.0);
  // Cycle time needs moved_to_column_at, which the local record gets from the backend's row.
  EXPECT_TRUE(metrics->avgCycleTimeHours) << "entry (server clock) and completion both known";
}

TEST_F(BoardStoreTest, ARenumberedColumnIsOneLocalWriteWithAnEntryPerTask) {
  setOffline(true);
  std::string first = addTask({{"title", "Un"}, {"board_position", 0}});
  std::string second = addTask({{"title", "Deux"}, {"board_position", 1}});
  size_t before = rig.queued("task").size();
  // Two known ids with numeric positions, an unknown id and a non-numeric value; only the first
  // two are written.
  json positions = {{first, 1024}, {second, 2048}, {"unknown", 3}, {"bad", "x"}};
  ASSERT_TRUE(rig.run(rig.tasks.setBoardPositions(positions)));
  // Positions are stored as given, not renumbered.
  EXPECT_EQ(local("tasks", first)["board_position"], 1024);
  EXPECT_EQ(local("tasks", second)["board_position"], 2048);
  // One queue entry per task written, none for the skipped pair.
  EXPECT_EQ(rig.queued("task").size(), before + 2);
}

}  // namespace
}  // namespace quill
