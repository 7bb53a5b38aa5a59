// Drag and drop of kanban cards: the sensors (mouse or pen after 8 px with any button but the
// right one, touch after a 250 ms press, the keyboard from the grip handle), what a screen
// reader hears, and the drag handlers. While dragging, a card over another column is only
// shown there (moveTaskOptimistic); the drop writes the planned changes one after the other.
import {
  closestCorners, KeyboardSensor, PointerSensor, TouchSensor, useSensor, useSensors,
  type Announcements, type KeyboardCoordinateGetter, type DragEndEvent, type DragOverEvent, type DragStartEvent, type Over, type ScreenReaderInstructions,
} from "@dnd-kit/core";
import { sortableKeyboardCoordinates } from "@dnd-kit/sortable";
import type { PointerEvent as ReactPointerEvent } from "react";
import { useRef, useState } from "react";
import { toast } from "sonner";
import type { Board, BoardColumn } from "../../../stores/record-types";
import { useTaskStore } from "../../tasks/use-task-store";
import { boardTasks } from "../board-rules";
import { taskIdOfCard } from "./column-cards";
import type { CardTarget } from "./kanban-card";
import type { ColumnTarget } from "./kanban-column";
import { dragOverChanges, planCardDrop, planColumnDrop, type TaskWrite } from "./drop-plan";

// Pointer drags by mouse or pen; touch goes to the TouchSensor and its press delay.
class MouseAndPenSensor extends PointerSensor {
  static activators = [{
    eventName: "onPointerDown" as const,
    handler: ({ nativeEvent: event }: ReactPointerEvent) => event.isPrimary && event.pointerType !== "touch" && event.button !== 2,
  }];
}

// The keyboard moves a picked-up card up and down its column as in any sortable list; left and
// right take it to the top of the next column that way (its first card, or its empty space).
const kanbanKeyboardCoordinates: KeyboardCoordinateGetter = (event, args) => {
  const right = event.code === "ArrowRight";
  if (!right && event.code !== "ArrowLeft") return sortableKeyboardCoordinates(event, args);
  event.preventDefault();
  const { collisionRect, droppableContainers } = args.context;
  if (!collisionRect) return undefined;
  // A column lying a few pixels beside the card is the card's own. Columns are measured now:
  // the row may have scrolled sideways since the drag started.
  const margin = 10;
  const sideways = droppableContainers.getEnabled()
    .filter((container) => (container.data.current as Target | undefined)?.kind === "column")
    .flatMap((container) => container.node.current?.getBoundingClientRect() ?? [])
    .filter((rect) => (right ? rect.left > collisionRect.left + margin : rect.left < collisionRect.left - margin))
    .sort((a, b) => (right ? a.left - b.left : b.left - a.left));
  return sideways[0] ? { x: sideways[0].left, y: sideways[0].top } : undefined;
};

// Module constants: new option objects on each render would redraw every card.
const pointerOptions = { activationConstraint: { distance: 8 } };
const touchOptions = { activationConstraint: { delay: 250, tolerance: 5 } };
const keyboardOptions = { coordinateGetter: kanbanKeyboardCoordinates };

export const collisionDetection = closestCorners;

type Target = CardTarget | ColumnTarget;

function targetOf(over: Over | null): Target | undefined {
  return over?.data.current as Target | undefined;
}

function titleOf(cardId: string | number): string {
  const taskId = taskIdOfCard(String(cardId));
  return useTaskStore.getState().tasks.find((task) => task.id === taskId)?.title ?? "";
}

export const screenReaderInstructions: ScreenReaderInstructions = {
  draggable: "Pour déplacer une carte, appuyez sur Espace ou Entrée, déplacez-la avec les flèches, " +
    "puis appuyez sur Espace ou Entrée pour la déposer, ou sur Échap pour annuler.",
};

export const announcements: Announcements = {
  onDragStart: ({ active }) => `Carte « ${titleOf(active.id)} » saisie.`,
  onDragOver: ({ active, over }) => over
    ? `Carte « ${titleOf(active.id)} » sur « ${targetOf(over)?.label ?? ""} ».`
    : `Carte « ${titleOf(active.id)} » hors des colonnes.`,
  onDragEnd: ({ active, over }) => over
    ? `Carte « ${titleOf(active.id)} » déposée sur « ${targetOf(over)?.label ?? ""} ».`
    : `Carte « ${titleOf(active.id)} » relâchée hors des colonnes.`,
  onDragCancel: ({ active }) => `Déplacement de la carte « ${titleOf(active.id)} » annulé.`,
};

// Writes the drop's changes one after the other; a drop on a column's empty space says where
// the task went.
async function saveDrop(writes: TaskWrite[], droppedOnColumn: BoardColumn | null): Promise<void> {
  try {
    // The dragged task first (its status rules apply), then the renumbered others in one write.
    const [dragged, ...renumbered] = writes;
    if (dragged) await useTaskStore.getState().updateTask(dragged.id, dragged.changes);
    if (renumbered.length) {
      await useTaskStore.getState().setBoardPositions(Object.fromEntries(renumbered.map((write) => [write.id, write.changes.board_position ?? 0])));
    }
    if (droppedOnColumn) toast.success("Tâche déplacée", { description: "Déplacée vers \"" + droppedOnColumn.title + "\"" });
  } catch (error) {
    console.error("[Boards] Error moving a task:", error);
    toast.error("Erreur lors du déplacement");
  }
}

export function useKanbanDrag(board: Pick<Board, "id" | "is_default">, columns: readonly BoardColumn[]) {
  const sensors = useSensors(
    useSensor(MouseAndPenSensor, pointerOptions),
    useSensor(TouchSensor, touchOptions),
    useSensor(KeyboardSensor, keyboardOptions),
  );
  const [draggedCardId, setDraggedCardId] = useState<string | null>(null);
  const [overColumnId, setOverColumnId] = useState<string | null>(null);
  // The last place the dragged task was shown in, so the same move is not sent twice.
  const lastShown = useRef<string | null>(null);

  const finish = () => {
    setDraggedCardId(null);
    setOverColumnId(null);
    lastShown.current = null;
  };

  const onDragStart = ({ active }: DragStartEvent) => {
    lastShown.current = null;
    setDraggedCardId(String(active.id));
  };

  const onDragOver = ({ active, over }: DragOverEvent) => {
    const target = targetOf(over);
    setOverColumnId(target?.columnId ?? null);
    const column = target && columns.find((candidate) => candidate.id === target.columnId);
    if (!target || !column) return;
    const { tasks } = useTaskStore.getState();
    const task = tasks.find((candidate) => candidate.id === taskIdOfCard(String(active.id)));
    const targetTask = target.kind === "card" ? tasks.find((candidate) => candidate.id === target.taskId) : undefined;
    const changes = task && dragOverChanges(task, column, targetTask);
    if (!task || !changes) return;
    const place = column.id + ":" + String(changes.board_position);
    if (lastShown.current === place) return;
    lastShown.current = place;
    useTaskStore.getState().moveTaskOptimistic(task.id, changes).catch((error) => console.error("[Boards] Error showing a move:", error));
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    finish();
    const target = targetOf(over);
    const column = target && columns.find((candidate) => candidate.id === target.columnId);
    if (!target || !column) return;
    const taskId = taskIdOfCard(String(active.id));
    if (target.kind === "card") {
      void saveDrop(planCardDrop(boardTasks(useTaskStore.getState().tasks, board), taskId, target.taskId, column), null);
    } else {
      void saveDrop([planColumnDrop(boardTasks(useTaskStore.getState().tasks, board), taskId, column)], column);
    }
  };

  const draggedTaskId = draggedCardId && taskIdOfCard(draggedCardId);
  return { sensors, draggedCardId, draggedTaskId, overColumnId, onDragStart, onDragOver, onDragEnd, onDragCancel: finish };
}
