// The CSV export: a header row, then one row per task of the board; cells joined by ",", rows by
// a line feed. Quoted cells double their inner quotes and keep their line breaks; a cell
// starting with =, +, - or @ gets a leading apostrophe so a spreadsheet does not run it as a
// formula.
import type { BoardColumn, Task } from "../../../stores/record-types";
import { columnsForBoard } from "../board-rules";
import { exportedTasks, isCompleted, longDateText, type BoardTextBuilder } from "./board-export-data";

const header = "Title,Description,Status,Priority,Tags,Due Date,Completed,Created At";

const neutralised = (text: string) => (/^[=+\-@]/.test(text) ? "'" + text : text);

function quoted(text: string): string {
  return '"' + neutralised(text).replaceAll('"', '""') + '"';
}

// A cell written bare; one holding a separator, a quote or a line break is quoted after all,
// so an odd value cannot shift the row.
function bare(text: string): string {
  const cell = neutralised(text);
  return /[",\r\n]/.test(cell) ? quoted(text) : cell;
}

// The title of the first column named like the status (ignoring case), else the status itself.
function statusText(task: Task, columns: readonly BoardColumn[]): string {
  const status = String(task.status ?? "");
  return columns.find((column) => column.title.toLowerCase() === status.toLowerCase())?.title ?? status;
}

function row(task: Task, columns: readonly BoardColumn[]): string {
  return [
    quoted(task.title ?? ""),
    quoted(task.description ?? ""),
    quoted(statusText(task, columns)),
    bare(task.priority ?? ""),
    quoted(Array.isArray(task.tags) ? task.tags.join(", ") : ""),
    bare(longDateText(task.due_date)),
    isCompleted(task) ? "Yes" : "No",
    bare(longDateText(task.created_at)),
  ].join(",");
}

export const boardCsv: BoardTextBuilder = (board, columns, tasks) => {
  const boardColumns = columnsForBoard(columns, board.id);
  return [header, ...exportedTasks(tasks, board).map((task) => row(task, boardColumns))].join("\n");
};
