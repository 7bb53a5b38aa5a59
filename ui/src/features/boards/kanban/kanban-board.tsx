// KanbanBoard: one board as columns side by side (position order, scrolling sideways), the
// board's tasks as cards in them, the filter bar above, and drag and drop of cards within and
// between columns (use-kanban-drag.ts). It opens the dialogs of its columns and cards: a new
// task in a column, the column's settings, a task's edit form.
//
// Speed: the per-column lists are computed from the store's task list, cards are memoised and
// take only their task record and stable callbacks, so a change to one task draws that card
// again and not the others. A long column draws only the cards near its visible part
// (use-card-window.ts): a drag draws every card on the page again as it starts and ends.
import { DndContext, DragOverlay, MeasuringStrategy } from "@dnd-kit/core";
import { useCallback, useEffect, useMemo, useState } from "react";
import { toast } from "sonner";
import { Dialog } from "../../../components/ui/dialog";
import type { BoardColumn, Folder } from "../../../stores/record-types";
import { useSessionStore } from "../../auth/use-session-store";
import { useFolderStore } from "../../folders/use-folder-store";
import { TaskForm } from "../../tasks/form";
import { EditTaskDialog } from "../../tasks/page/edit-task-dialog";
import { useTaskStore } from "../../tasks/use-task-store";
import { boardTasks, columnsForBoard, tasksInColumn } from "../board-rules";
import { ColumnDialog } from "../page/column-dialog";
import { useBoardStore, useColumnStore } from "../use-board-store";
import { cardsByColumn, columnsHoldingTasks } from "./column-cards";
import { CardOverlay } from "./kanban-card";
import { KanbanColumn, type ColumnActions } from "./kanban-column";
import { KanbanFilterBar } from "./kanban-filter-bar";
import { filterKanbanTasks, isOverdue, noKanbanFilters, tagWordsOf } from "./kanban-filters";
import { announcements, collisionDetection, screenReaderInstructions, useKanbanDrag } from "./use-kanban-drag";

// Columns and cards are measured again as each drag starts: the row may have scrolled sideways
// since the last drag, and rects kept from then would put a keyboard move in the wrong column.
const droppableMeasuring = { droppable: { strategy: MeasuringStrategy.BeforeDragging } };

const accessibility = { announcements, screenReaderInstructions };
const noCards = { tasks: [], cardIds: [] };

// The column a new task goes to, and how many cards it showed when asked.
interface NewTaskPlace {
  column: BoardColumn;
  position: number;
}

export function KanbanBoard({ boardId }: { boardId: string }) {
  const isDefault = useBoardStore((state) => state.boards.find((board) => board.id === boardId)?.is_default ?? false);
  const board = useMemo(() => ({ id: boardId, is_default: isDefault }), [boardId, isDefault]);
  const allColumns = useColumnStore((state) => state.columns);
  const columns = useMemo(() => columnsForBoard(allColumns, boardId), [allColumns, boardId]);
  const tasks = useTaskStore((state) => state.tasks);
  const taskFolders = useFolderStore((state) => state.taskFolders);
  const folders = useFolderStore((state) => state.folders);
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const [filters, setFilters] = useState(noKanbanFilters);
  const [newTaskPlace, setNewTaskPlace] = useState<NewTaskPlace | null>(null);
  const [editedColumn, setEditedColumn] = useState<{ column: BoardColumn | null; open: boolean }>({ column: null, open: false });
  // Kept after closing so the dialog closes in place and gives the focus back.
  const [editedTask, setEditedTask] = useState<{ id: string | null; open: boolean }>({ id: null, open: false });
  const drag = useKanbanDrag(board, columns);
  const now = useMinuteClock();

  useEffect(() => {
    useTaskStore.getState().fetchTasks().catch((error) => console.error("[Boards] Error fetching tasks:", error));
  }, [refreshTick]);

  const onBoard = useMemo(() => boardTasks(tasks, board), [tasks, board]);
  const tagWords = useMemo(() => tagWordsOf(onBoard), [onBoard]);
  const shown = useMemo(() => filterKanbanTasks(onBoard, filters, now), [onBoard, filters, now]);
  const overdueIds = useMemo(() => new Set(onBoard.filter((task) => isOverdue(task, now)).map((task) => task.id)), [onBoard, now]);
  const cards = useMemo(() => cardsByColumn(shown, columns), [shown, columns]);
  const holding = useMemo(() => columnsHoldingTasks(onBoard, columns), [onBoard, columns]);
  const foldersById = useMemo(() => new Map<string, Folder>(folders.filter((f) => !f.deleted_at).map((f) => [f.id, f])), [folders]);

  const openTask = useCallback((id: string) => setEditedTask({ id, open: true }), []);
  const closeTask = useCallback(() => setEditedTask((last) => ({ ...last, open: false })), []);
  const actions = useMemo<ColumnActions>(() => ({
    onAddTask: (column, position) => setNewTaskPlace({ column, position }),
    onEditColumn: (column) => setEditedColumn({ column, open: true }),
    onDeleteColumn: (column) => void deleteColumn(board, column),
    onOpenTask: openTask,
  }), [board, openTask]);

  if (columns.length === 0) {
    return <p className="py-12 text-center text-sm text-slate-600 dark:text-slate-400">Aucune colonne. Créez des colonnes dans les paramètres du board.</p>;
  }

  const draggedTask = drag.draggedTaskId ? tasks.find((task) => task.id === drag.draggedTaskId) : undefined;
  const editedTaskRecord = editedTask.id ? tasks.find((task) => task.id === editedTask.id) : undefined;

  return (
    <div className="flex flex-col gap-4">
      <KanbanFilterBar filters={filters} tagWords={tagWords} onChange={setFilters} />
      <DndContext sensors={drag.sensors} collisionDetection={collisionDetection} accessibility={accessibility} measuring={droppableMeasuring}
        onDragStart={drag.onDragStart} onDragOver={drag.onDragOver} onDragEnd={drag.onDragEnd} onDragCancel={drag.onDragCancel}>
        <div className="flex items-start gap-4 overflow-x-auto pb-4">
          {columns.map((column) => {
            const columnCards = cards.get(column.id) ?? noCards;
            return (
              <KanbanColumn key={column.id} column={column} tasks={columnCards.tasks} cardIds={columnCards.cardIds}
                holdsTasks={holding.has(column.id)} highlighted={drag.overColumnId === column.id} draggedCardId={drag.draggedCardId} overdueIds={overdueIds}
                taskFolders={taskFolders} foldersById={foldersById} actions={actions} />
            );
          })}
        </div>
        <DragOverlay>
          {draggedTask && (
            <CardOverlay task={draggedTask} overdue={overdueIds.has(draggedTask.id)} folderIds={taskFolders[draggedTask.id]} foldersById={foldersById} onOpen={ignoreOpen} />
          )}
        </DragOverlay>
      </DndContext>
      <Dialog open={newTaskPlace !== null} onClose={() => setNewTaskPlace(null)} wide title="Nouvelle tâche"
        description={newTaskPlace ? "Dans la colonne \"" + newTaskPlace.column.title + "\"." : undefined}>
        <TaskForm onCancel={() => setNewTaskPlace(null)} onSuccess={(createdId) => {
          if (createdId && newTaskPlace) placeNewTask(createdId, boardId, newTaskPlace);
          setNewTaskPlace(null);
        }} />
      </Dialog>
      <ColumnDialog open={editedColumn.open} boardId={boardId} column={editedColumn.column}
        onOpenChange={(open) => setEditedColumn((last) => ({ ...last, open }))} />
      {editedTaskRecord && (
        <EditTaskDialog task={editedTaskRecord} open={editedTask.open} onSaved={closeTask} onCancel={closeTask} />
      )}
    </div>
  );
}

const ignoreOpen = () => undefined;

// The time overdue tasks are judged by, moved on every minute.
function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

// Puts a task the form has just created on the board, at the end of the column; a failure here
// leaves the task where the form put it, without a message.
function placeNewTask(taskId: string, boardId: string, place: NewTaskPlace): void {
  useTaskStore.getState().updateTask(taskId, { board_id: boardId, column_id: place.column.id, board_position: place.position })
    .catch((error) => console.error("[Boards] Error placing a new task:", error));
}

// Deletes a column that holds none of the board's tasks, filters aside; the menu offers the
// entry only then, and the tasks are read again here in case one arrived meanwhile.
async function deleteColumn(board: { id: string; is_default: boolean }, column: BoardColumn): Promise<void> {
  if (tasksInColumn(boardTasks(useTaskStore.getState().tasks, board), column).length > 0) {
    toast.error("Impossible de supprimer", { description: "Cette colonne contient des tâches. Déplacez-les d'abord." });
    return;
  }
  try {
    await useColumnStore.getState().deleteColumn(column.id);
    toast.success("Colonne supprimée");
  } catch (error) {
    console.error("[Boards] Error deleting a column:", error);
    toast.error("Erreur lors de la suppression");
  }
}
