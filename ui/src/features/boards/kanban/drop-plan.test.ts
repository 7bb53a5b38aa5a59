import { describe, expect, it } from "vitest";
import type { BoardColumn, Task } from "../../../stores/record-types";
import { dragOverChanges, kPositionStep, planCardDrop, planColumnDrop } from "./drop-plan";

const column = (id: string, title: string, extra: Partial<BoardColumn> = {}): BoardColumn =>
  ({ id, board_id: "b", title, position: 0, color: "#3b82f6", is_done_column: false, ...extra });
const task = (id: string, extra: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", board_id: "b", ...extra });

const todo = column("todo", "To Do");
const progress = column("progress", "In Progress");
const review = column("review", "Review");
const done = column("done", "Done", { is_done_column: true });

// Five cards in To Do at positions 0–4, stored out of order.
const five = ["c", "a", "e", "b", "d"].map((id) => task(id, { column_id: "todo", board_position: "abcde".indexOf(id) }));

describe("card drop on a card", () => {
  // Applies the writes and lists the column's tasks in their new order.
  function orderAfter(tasks: Task[], planned: ReturnType<typeof planCardDrop>): string[] {
    const positions = new Map(tasks.map((t) => [t.id, t.board_position ?? 0]));
    for (const w of planned) positions.set(w.id, w.changes.board_position ?? 0);
    return [...positions].sort((x, y) => x[1] - y[1]).map(([id]) => id);
  }
  const spaced = five.map((t) => ({ ...t, board_position: (t.board_position ?? 0) * kPositionStep }));

  it.each<[string, Task[], string, string[], number]>([
    ["the last card onto the third, with room between: one write", spaced, "e", ["a", "b", "e", "c", "d"], 1],
    ["the first card onto the third, with room: one write", spaced, "a", ["b", "c", "a", "d", "e"], 1],
    ["the third card onto itself: the dragged one only", five, "c", ["a", "b", "c", "d", "e"], 1],
    ["adjacent positions leave no room: the column is renumbered", five, "e", ["a", "b", "e", "c", "d"], 4],
  ])("%s", (_, tasks, dragged, order, writes) => {
    const planned = planCardDrop(tasks, dragged, "c", todo);
    expect(orderAfter(tasks, planned)).toEqual(order);
    expect(planned.length).toBe(writes);
    expect(planned[0].id).toBe(dragged);
    expect(planned.find((w) => w.id === dragged)?.changes).toMatchObject({ column_id: "todo", status: "todo" });
  });

  it("a card from another column lands before the target with the column's status, written alone", () => {
    const board = [...spaced.slice(0, 3), task("p", { column_id: "progress", status: "in-progress", board_position: 0 })];
    // To Do holds a (0), c (2048), e (4096): p goes between a and c.
    expect(planCardDrop(board, "p", "c", todo).map((w) => [w.id, w.changes])).toEqual([
      ["p", { column_id: "todo", status: "todo", board_position: 1024 }],
    ]);
  });

  it("onto the first card goes above it; tasks without a position count as 0 and are renumbered when tied", () => {
    expect(planCardDrop(spaced, "d", "a", todo)).toEqual([{ id: "d", changes: { column_id: "todo", status: "todo", board_position: -1 } }]);
    const board = [task("x", { column_id: "todo" }), task("y", { column_id: "todo" }), task("z", { column_id: "progress" })];
    const planned = planCardDrop(board, "z", "y", todo);
    expect(orderAfter(board.slice(0, 2), planned)).toEqual(["x", "z", "y"]);
    expect(planCardDrop(board, "gone", "x", todo)).toEqual([]);
  });
});

describe("card drop on a column and drag over", () => {
  it.each<[string, BoardColumn, Partial<Task>]>([
    ["a todo task into the empty done column is done", done, { column_id: "done", status: "done", board_position: 0 }],
    ["an in-progress task into Review is todo again", review, { column_id: "review", status: "todo", board_position: 0 }],
    ["into In Progress", progress, { column_id: "progress", status: "in-progress", board_position: 0 }],
  ])("%s", (_, target, changes) => {
    expect(planColumnDrop([], "t", target)).toEqual({ id: "t", changes });
  });

  it("a column holding cards puts the dropped one above its first", () => {
    expect(planColumnDrop(five, "t", todo).changes.board_position).toBe(-1);
    expect(planColumnDrop(five, "a", todo).changes.board_position).toBe(0);
  });

  it("shows the task over another column at the top, over a card at that card's position, and nothing in its own column", () => {
    const dragged = task("t", { column_id: "todo", board_position: 3 });
    expect(dragOverChanges(dragged, done)).toEqual({ column_id: "done", status: "done", board_position: 0 });
    expect(dragOverChanges(dragged, progress, task("p", { board_position: 4 }))).toEqual({ column_id: "progress", status: "in-progress", board_position: 4 });
    expect(dragOverChanges(dragged, todo)).toBeNull();
    expect(dragOverChanges(dragged, todo, five[0])).toBeNull();
    expect(dragOverChanges(task("loose"), todo)).toEqual({ column_id: "todo", status: "todo", board_position: 0 });
  });
});
