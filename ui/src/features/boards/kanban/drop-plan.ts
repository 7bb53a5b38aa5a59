// What a card drag writes. While the card is dragged over another column it is only shown
// there (dragOverChanges); the drop writes the dragged task's column_id, status and
// board_position, and other tasks only when the column must be renumbered (planCardDrop,
// planColumnDrop). Pure.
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

// Positions are only an order: a dropped card takes a position between its new neighbours, so a
// move writes one task. Only when they leave no room (adjacent or equal positions) is the
// column renumbered, with this step between cards so that later moves find room again.
export const kPositionStep = 1024;

const positionOf = (task: Task) => task.board_position ?? 0;

// A position strictly between the neighbours' (either may be missing), or null when there is none.
function positionBetween(before: Task | undefined, after: Task | undefined): number | null {
  if (!before && !after) return 0;
  if (!before) return positionOf(after!) - 1;
  if (!after) return positionOf(before) + 1;
  const low = positionOf(before);
  const high = positionOf(after);
  return high - low >= 2 ? Math.floor((low + high) / 2) : null;
}

// Dropped on a card: the board tasks of the target's column in position order, with the dragged
// task moved to the target's index. The dragged task is written (first) with its column, status
// and a position between its new neighbours; when they leave no room, the column is renumbered
// (kPositionStep apart) and each other task whose position changes is written after it.
export function planCardDrop(boardTasks: readonly Task[], draggedId: string, targetTaskId: string, column: BoardColumn): TaskWrite[] {
  const dragged = boardTasks.find((task) => task.id === draggedId);
  if (!dragged) return [];
  const shown = tasksInColumn(boardTasks, column);
  const others = shown.filter((task) => task.id !== draggedId);
  const targetIndex = shown.findIndex((task) => task.id === targetTaskId);
  const index = targetIndex < 0 ? others.length : Math.min(targetIndex, others.length);
  const between = positionBetween(others[index - 1], others[index]);
  if (between !== null) return [{ id: draggedId, changes: placedIn(column, between) }];
  const ordered = [...others.slice(0, index), dragged, ...others.slice(index)];
  const renumbered = ordered.flatMap((task, order): TaskWrite[] => {
    const position = order * kPositionStep;
    return task.id === draggedId || task.board_position === position ? [] : [{ id: task.id, changes: { board_position: position } }];
  });
  return [{ id: draggedId, changes: placedIn(column, index * kPositionStep) }, ...renumbered];
}

// Dropped on a column's empty space: the task goes to the top of the column.
export function planColumnDrop(boardTasks: readonly Task[], draggedId: string, column: BoardColumn): TaskWrite {
  const first = tasksInColumn(boardTasks, column).find((task) => task.id !== draggedId);
  return { id: draggedId, changes: placedIn(column, first ? positionOf(first) - 1 : 0) };
}
