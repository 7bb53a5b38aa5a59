// The cards of each column of a board and the ids the drag layer knows them by. A task without a
// column may show in several columns; its card in the first of them (its own column) has the
// task's id, the others "<column id>/<task id>", so every card id is unique and a card keeps
// its id when the task moves to another column. Pure.
import type { BoardColumn, Task } from "../../../stores/record-types";
import { tasksInColumn } from "../board-rules";

export interface ColumnCards {
  tasks: Task[];
  cardIds: string[];
}

const columnPrefix = "column:";

export const columnDropId = (columnId: string) => columnPrefix + columnId;

// The task a card id stands for.
export const taskIdOfCard = (cardId: string) => cardId.slice(cardId.lastIndexOf("/") + 1);

// Each column's tasks (by id, columns in the given left-to-right order) with their card ids.
export function cardsByColumn(tasks: readonly Task[], columns: readonly BoardColumn[]): Map<string, ColumnCards> {
  const placed = new Set<string>();
  const result = new Map<string, ColumnCards>();
  for (const column of columns) {
    const shown = tasksInColumn(tasks, column);
    const cardIds = shown.map((task) => {
      if (placed.has(task.id)) return column.id + "/" + task.id;
      placed.add(task.id);
      return task.id;
    });
    result.set(column.id, { tasks: shown, cardIds });
  }
  return result;
}

// The ids of the columns that show at least one of the tasks.
export function columnsHoldingTasks(tasks: readonly Task[], columns: readonly BoardColumn[]): Set<string> {
  return new Set(columns.filter((column) => tasksInColumn(tasks, column).length > 0).map((column) => column.id));
}
