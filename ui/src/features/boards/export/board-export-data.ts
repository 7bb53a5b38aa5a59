// What the data exports (JSON, CSV, Markdown) take from the stores, and the three ways they
// write a date. Each export is a pure function of the board, every known column, the store's
// tasks and the time of the export.
import type { Board, BoardColumn, Task } from "../../../stores/record-types";

export type BoardTextBuilder = (board: Board, columns: readonly BoardColumn[], tasks: readonly Task[], now: Date) => string;

// The board's own tasks: those whose board_id is the board. The tasks on no board that the
// default board shows are not among them.
export function exportedTasks(tasks: readonly Task[], board: Pick<Board, "id">): Task[] {
  return tasks.filter((task) => task.board_id === board.id && !task.deleted_at);
}

// A task counts as completed when it is done and has its completion time; a reopened task keeps
// completed_at but is not completed.
export function isCompleted(task: Task): boolean {
  return task.status === "done" && !!task.completed_at;
}

// Each writer gives "" for no date and the text itself for one it cannot read.
function dateWriter(format: (date: Date) => string) {
  return (text: string | null | undefined): string => {
    if (!text) return "";
    const date = new Date(text);
    return Number.isNaN(date.getTime()) ? text : format(date);
  };
}

// ISO 8601 ("2026-03-09T13:15:30.000Z").
export const isoText = dateWriter((date) => date.toISOString());
// The long English form of Date.prototype.toString ("Mon Mar 09 2026 00:00:00 GMT+0100 (…)").
export const longDateText = dateWriter((date) => date.toString());
// The user's locale short date.
export const localDateText = dateWriter((date) => date.toLocaleDateString());
