import { describe, expect, it } from "vitest";
import type { BoardColumn, Task } from "../../stores/record-types";
import { boardTasks, columnOfTask, columnsForBoard, statusForColumn, tasksInColumn } from "./board-rules";

const column = (id: string, title: string, position: number, extra: Partial<BoardColumn> = {}): BoardColumn =>
  ({ id, board_id: "b", title, position, color: "#3b82f6", is_done_column: false, ...extra });
const task = (id: string, extra: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", ...extra });

const scrum = [
  column("done", "Done", 4, { is_done_column: true }), column("backlog", "Backlog", 0), column("todo", "To Do", 1),
  column("progress", "In Progress", 2), column("review", "Review", 3),
];

describe("board rules", () => {
  it("orders a board's columns and leaves out deleted ones and other boards'", () => {
    const all = [...scrum, column("x", "Other", 0, { board_id: "c" }), column("gone", "Gone", 1, { deleted_at: "2026-01-01T00:00:00.000Z" })];
    expect(columnsForBoard(all, "b").map((c) => c.id)).toEqual(["backlog", "todo", "progress", "review", "done"]);
  });

  it("a default board also holds the tasks on no board", () => {
    const tasks = [task("mine", { board_id: "b" }), task("loose"), task("other", { board_id: "c" }), task("deleted", { board_id: "b", deleted_at: "x" })];
    expect(boardTasks(tasks, { id: "b", is_default: true }).map((t) => t.id)).toEqual(["mine", "loose"]);
    expect(boardTasks(tasks, { id: "b", is_default: false }).map((t) => t.id)).toEqual(["mine"]);
  });

  it("a todo task without a column shows in Backlog and To Do; its own column is the first", () => {
    const ordered = columnsForBoard(scrum, "b");
    const loose = task("t");
    expect(ordered.filter((c) => tasksInColumn([loose], c).length).map((c) => c.id)).toEqual(["backlog", "todo"]);
    expect(columnOfTask(loose, ordered)?.id).toBe("backlog");
    expect(columnOfTask(task("d", { status: "done" }), ordered)?.id).toBe("done");
    expect(columnOfTask(task("p", { column_id: "review", status: "done" }), ordered)?.id).toBe("review");
  });

  it("sorts a column's tasks by position, a missing one counting as 0 and ties kept", () => {
    const tasks = [task("c", { column_id: "todo", board_position: 2 }), task("a", { column_id: "todo" }), task("b", { column_id: "todo", board_position: 0 })];
    expect(tasksInColumn(tasks, scrum[2]).map((t) => t.id)).toEqual(["a", "b", "c"]);
  });

  it.each([
    ["Done", false, "done"], ["Terminé", false, "done"], ["Finished", false, "todo"], ["Finished", true, "done"],
    ["Ça finit ici", false, "done"], ["In Progress", false, "in-progress"], ["En cours", false, "in-progress"], ["Review", false, "todo"],
  ] as const)("a column titled %s (done mark %s) gives %s", (title, done, status) => {
    expect(statusForColumn(column("c", title, 0, { is_done_column: done }))).toBe(status);
  });

  it("no column gives todo", () => expect(statusForColumn(undefined)).toBe("todo"));
});
