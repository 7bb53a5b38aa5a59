// The pure rules every board view shares: which tasks a board holds, which columns show a task,
// the status a column gives the tasks dropped into it, and the columns of a board in order.
import type { Board, BoardColumn, Task, TaskStatus } from "../../stores/record-types";

const todoWords = ["to do", "backlog", "à faire"];
const progressWords = ["progress", "cours"];
const doneWords = ["done", "terminé"];

function titleHas(column: BoardColumn, words: string[]): boolean {
  const title = (column.title ?? "").toLowerCase();
  return words.some((word) => title.includes(word));
}

// The board's columns that are not deleted, left to right.
export function columnsForBoard(columns: readonly BoardColumn[], boardId: string): BoardColumn[] {
  return columns
    .filter((column) => column.board_id === boardId && !column.deleted_at)
    .sort((a, b) => a.position - b.position);
}

// The first column of the board marked done, or undefined.
export function doneColumnOf(columns: readonly BoardColumn[], boardId: string): BoardColumn | undefined {
  return columnsForBoard(columns, boardId).find((column) => column.is_done_column);
}

// The tasks a board holds: its own, plus those on no board when it is the default board.
export function boardTasks(tasks: readonly Task[], board: Pick<Board, "id" | "is_default">): Task[] {
  return tasks.filter((task) => !task.deleted_at && (task.board_id === board.id || (board.is_default && !task.board_id)));
}

// True when a task without a column shows in this column because of its status.
export function statusMatchesColumn(status: TaskStatus, column: BoardColumn): boolean {
  if (status === "todo") return titleHas(column, todoWords);
  if (status === "in-progress") return titleHas(column, progressWords);
  if (status === "done") return column.is_done_column || titleHas(column, doneWords);
  return false;
}

// The tasks a column shows: those placed in it, plus those without a column whose status
// matches it (such a task may show in several columns), by board_position (missing = 0; ties
// keep the given order).
export function tasksInColumn(tasks: readonly Task[], column: BoardColumn): Task[] {
  const shown = tasks.filter((task) => task.column_id ? task.column_id === column.id : statusMatchesColumn(task.status, column));
  return shown
    .map((task, index) => ({ task, index }))
    .sort((a, b) => (a.task.board_position ?? 0) - (b.task.board_position ?? 0) || a.index - b.index)
    .map(({ task }) => task);
}

// The one column a task belongs to: its column_id when set, else the first column (in the given
// order, left to right) that shows it; undefined when none.
export function columnOfTask(task: Task, columns: readonly BoardColumn[]): BoardColumn | undefined {
  if (task.column_id) return columns.find((column) => column.id === task.column_id);
  return columns.find((column) => statusMatchesColumn(task.status, column));
}

// The status a task takes when it is dropped into the column ("todo" when there is none).
export function statusForColumn(column: BoardColumn | undefined): TaskStatus {
  if (!column) return "todo";
  if (column.is_done_column) return "done";
  const title = column.title.toLowerCase();
  if (["done", "terminé", "finit"].some((word) => title.includes(word))) return "done";
  if (progressWords.some((word) => title.includes(word))) return "in-progress";
  return "todo";
}

// True when the column has a WIP limit (present and not 0) and holds more tasks than it.
export function overWipLimit(column: BoardColumn, count: number): boolean {
  return !!column.wip_limit && count > column.wip_limit;
}
