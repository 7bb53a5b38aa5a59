// What a card drag writes. While the card is dragged over another column it is only shown
// there (dragOverChanges); on the drop, the tasks that change get their board_position, and the
// dragged one also its column_id and status (planCardDrop, planColumnDrop). Pure.
import type { BoardColumn, Task } from "../../../stores/record-types";
import { statusForColumn, tasksInColumn } from "../board-rules";

export interface TaskWrite {
  id: string;
  changes: Partial<Task>;
}

// Where the dragged card is: over a column's empty space, or over a card shown in a column.
export type DropTarget =
  | { kind: "column"; columnId: string }
  | { kind: "card"; columnId: string; taskId: string };

function placedIn(column: BoardColumn, position: number): Partial<Task> {
  return { column_id: column.id, status: statusForColumn(column), board_position: position };
}

// The changes shown while the task is dragged over `column` (over `targetTask` when over a
// card); null when the column is already the task's own or the card is the task itself.
export function dragOverChanges(task: Task, column: BoardColumn, targetTask?: Task): Partial<Task> | null {
  if (task.column_id === column.id || targetTask?.id === task.id) return null;
  return placedIn(column, targetTask?.board_position ?? 0);
}

// Dropped on a card: the board tasks of the target's column in position order, with the dragged
// task moved to the target's index; each task whose position is not its index is written (a
// missing position counts as different), the dragged task always, with its column and status.
export function planCardDrop(boardTasks: readonly Task[], draggedId: string, targetTaskId: string, column: BoardColumn): TaskWrite[] {
  const dragged = boardTasks.find((task) => task.id === draggedId);
  if (!dragged) return [];
  const shown = tasksInColumn(boardTasks, column);
  const others = shown.filter((task) => task.id !== draggedId);
  const targetIndex = shown.findIndex((task) => task.id === targetTaskId);
  const index = targetIndex < 0 ? others.length : Math.min(targetIndex, others.length);
  const ordered = [...others.slice(0, index), dragged, ...others.slice(index)];
  return ordered.flatMap((task, position): TaskWrite[] => {
    if (task.id === draggedId) return [{ id: task.id, changes: placedIn(column, position) }];
    return task.board_position === position ? [] : [{ id: task.id, changes: { board_position: position } }];
  });
}

// Dropped on a column's empty space: the task goes to its top.
export function planColumnDrop(draggedId: string, column: BoardColumn): TaskWrite {
  return { id: draggedId, changes: placedIn(column, 0) };
}
