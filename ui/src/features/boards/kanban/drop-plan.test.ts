import { describe, expect, it } from "vitest";
import type { BoardColumn, Task } from "../../../stores/record-types";
import { dragOverChanges, planCardDrop, planColumnDrop } from "./drop-plan";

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
  it.each<[string, string, string[], [string, Partial<Task>][]]>([
    ["the last card onto the third", "e", ["a", "b", "e", "c", "d"],
      [["e", { column_id: "todo", status: "todo", board_position: 2 }], ["c", { board_position: 3 }], ["d", { board_position: 4 }]]],
    ["the first card onto the third", "a", ["b", "c", "a", "d", "e"],
      [["b", { board_position: 0 }], ["c", { board_position: 1 }], ["a", { column_id: "todo", status: "todo", board_position: 2 }]]],
    ["the third card onto itself still writes the dragged one", "c", ["a", "b", "c", "d", "e"],
      [["c", { column_id: "todo", status: "todo", board_position: 2 }]]],
  ])("%s gives positions 0–4 and writes only what changed", (_, dragged, order, writes) => {
    const planned = planCardDrop(five, dragged, "c", todo);
    expect(planned.map((w) => [w.id, w.changes])).toEqual(writes);
    const positions = new Map(five.map((t) => [t.id, t.board_position]));
    for (const w of planned) positions.set(w.id, w.changes.board_position);
    expect([...positions].sort((x, y) => Number(x[1]) - Number(y[1])).map(([id]) => id)).toEqual(order);
  });

  it("a card from another column lands at the target's index with the column's status", () => {
    const board = [...five.slice(0, 3), task("p", { column_id: "progress", status: "in-progress", board_position: 0 })];
    // To Do holds a (0), c (2), e (4): p goes before c, at index 1; c keeps 2, e moves to 3.
    expect(planCardDrop(board, "p", "c", todo).map((w) => [w.id, w.changes])).toEqual([
      ["p", { column_id: "todo", status: "todo", board_position: 1 }],
      ["e", { board_position: 3 }],
    ]);
  });

  it("a task without a position is written even at index 0; a missing dragged task writes nothing", () => {
    const board = [task("x", { column_id: "todo" }), task("y", { column_id: "todo", board_position: 1 })];
    expect(planCardDrop(board, "y", "y", todo).map((w) => w.id)).toEqual(["x", "y"]);
    expect(planCardDrop(board, "gone", "x", todo)).toEqual([]);
  });
});

describe("card drop on a column and drag over", () => {
  it.each<[string, BoardColumn, Partial<Task>]>([
    ["a todo task into the empty done column is done", done, { column_id: "done", status: "done", board_position: 0 }],
    ["an in-progress task into Review is todo again", review, { column_id: "review", status: "todo", board_position: 0 }],
    ["into In Progress", progress, { column_id: "progress", status: "in-progress", board_position: 0 }],
  ])("%s", (_, target, changes) => {
    expect(planColumnDrop("t", target)).toEqual({ id: "t", changes });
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
