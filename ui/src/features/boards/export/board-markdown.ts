// The Markdown export: the board's title, description and dates, then each column left to right
// with its tasks (a task is listed under the one column it belongs to on the board) and, for a
// column with a WIP limit, its count against the limit. Dates are the user's locale short date.
import type { Board, BoardColumn, Task } from "../../../stores/record-types";
import { columnOfTask, columnsForBoard, tasksInColumn } from "../board-rules";
import { exportedTasks, isCompleted, localDateText, type BoardTextBuilder } from "./board-export-data";

function taskSection(task: Task): string {
  let text = `### ${isCompleted(task) ? "✅" : "⬜"} ${task.title}\n\n`;
  if (task.description) text += `${task.description}\n\n`;
  text += `- **Priority:** ${task.priority || "None"}\n`;
  if (Array.isArray(task.tags) && task.tags.length > 0) text += `- **Tags:** ${task.tags.join(", ")}\n`;
  if (task.due_date) text += `- **Due Date:** ${localDateText(task.due_date)}\n`;
  return text + "\n";
}

function columnSection(column: BoardColumn, tasks: readonly Task[]): string {
  const limit = column.wip_limit ? ` (WIP: ${tasks.length}/${column.wip_limit})` : "";
  const body = tasks.length === 0 ? "*No tasks*\n\n" : tasks.map(taskSection).join("");
  return `## ${column.title}${limit}\n\n${body}`;
}

function heading(board: Board): string {
  const description = board.description ? `${board.description}\n\n` : "";
  return `# ${board.title}\n\n${description}` +
    `**Created:** ${localDateText(board.created_at)}\n**Last Updated:** ${localDateText(board.updated_at)}\n\n---\n\n`;
}

export const boardMarkdown: BoardTextBuilder = (board, columns, tasks, now) => {
  const boardColumns = columnsForBoard(columns, board.id);
  const ownTasks = exportedTasks(tasks, board);
  // A column's tasks in the board's order, each task under its own column only.
  const sections = boardColumns.map((column) =>
    columnSection(column, tasksInColumn(ownTasks, column).filter((task) => columnOfTask(task, boardColumns) === column)));
  return heading(board) + sections.join("") + `---\n\n*Exported from Quillmark on ${now.toLocaleDateString()}*\n`;
};
