import { describe, expect, it } from "vitest";
import type { BoardColumn, Task } from "../../../stores/record-types";
import { cardsByColumn, columnsHoldingTasks, taskIdOfCard } from "./column-cards";

const column = (id: string, title: string, extra: Partial<BoardColumn> = {}): BoardColumn =>
  ({ id, board_id: "b", title, position: 0, color: "#3b82f6", is_done_column: false, ...extra });
const task = (id: string, extra: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", ...extra });

const scrum = [column("backlog", "Backlog"), column("todo", "To Do"), column("progress", "In Progress"), column("done", "Done", { is_done_column: true })];

describe("column cards", () => {
  it("a loose todo task shows in Backlog and To Do under two unique ids that both lead to it", () => {
    const cards = cardsByColumn([task("loose"), task("placed", { column_id: "todo", board_position: 1 })], scrum);
    expect(cards.get("backlog")).toEqual({ tasks: [task("loose")], cardIds: ["loose"] });
    expect(cards.get("todo")?.cardIds).toEqual(["todo/loose", "placed"]);
    expect(cards.get("todo")?.cardIds.map(taskIdOfCard)).toEqual(["loose", "placed"]);
    expect(cards.get("done")).toEqual({ tasks: [], cardIds: [] });
  });

  it("a column whose tasks a filter hides still holds them", () => {
    const all = [task("a", { column_id: "done", status: "done" }), task("b", { column_id: "progress", priority: "high" })];
    const shown = all.filter((t) => t.priority === "high");
    expect(cardsByColumn(shown, scrum).get("done")?.tasks).toEqual([]);
    expect([...columnsHoldingTasks(all, scrum)]).toEqual(["progress", "done"]);
  });
});
