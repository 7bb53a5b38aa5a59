// One column of the kanban board, a region named by its title: colour dot, title, count badge
// ("n" or "n / limit", red past the WIP limit), the column menu (add a task, edit, delete), then
// its cards as a sortable list that also takes drops on its empty space, or the empty box, and
// the "Ajouter une tâche" button. Drawn again only when its column, cards or drag look change.
// A long column draws only the cards near its visible part (use-card-window.ts); its sortable
// list still holds every card id.
import { useDroppable } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { AlertTriangle, MoreHorizontal, Pencil, Plus, Trash2 } from "lucide-react";
import { memo, useCallback, useMemo } from "react";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Menu, MenuItem, MenuSeparator } from "../../../components/ui/menu";
import type { BoardColumn, Folder, LinkMap, Task } from "../../../stores/record-types";
import { overWipLimit } from "../board-rules";
import { columnDropId } from "./column-cards";
import { SortableCard } from "./kanban-card";
import { spacerHeight, useCardWindow } from "./use-card-window";

export interface ColumnTarget {
  kind: "column";
  columnId: string;
  label: string;
}

export interface ColumnActions {
  onAddTask: (column: BoardColumn, shownCount: number) => void;
  onEditColumn: (column: BoardColumn) => void;
  onDeleteColumn: (column: BoardColumn) => void;
  onOpenTask: (taskId: string) => void;
}

export interface KanbanColumnProps {
  column: BoardColumn;
  tasks: Task[];
  cardIds: string[];
  holdsTasks: boolean;   // among all the board's tasks, filters aside
  highlighted: boolean;
  draggedCardId: string | null; // on any column while a card is dragged
  overdueIds: ReadonlySet<string>;
  taskFolders: LinkMap;
  foldersById: ReadonlyMap<string, Folder>;
  actions: ColumnActions;
}

export const KanbanColumn = memo(function KanbanColumn({
  column, tasks, cardIds, holdsTasks, highlighted, draggedCardId, overdueIds, taskFolders, foldersById, actions,
}: KanbanColumnProps) {
  const target: ColumnTarget = { kind: "column", columnId: column.id, label: column.title };
  const { setNodeRef } = useDroppable({ id: columnDropId(column.id), data: target });
  // The same array while the ids are the same, so the sortable list does not redraw every card.
  const idsKey = cardIds.join("\n");
  const sortableIds = useMemo(() => (idsKey ? idsKey.split("\n") : []), [idsKey]);
  const addTask = () => actions.onAddTask(column, tasks.length);
  const { setBox, drawn, onFocus, onBlur } = useCardWindow(sortableIds, draggedCardId);
  const setScrollBox = useCallback((node: HTMLDivElement | null) => {
    setNodeRef(node);
    setBox(node);
  }, [setNodeRef, setBox]);
  const cardAt = (index: number) => {
    const task = tasks[index];
    return (
      <SortableCard key={cardIds[index]} cardId={cardIds[index]} columnId={column.id} task={task}
        overdue={overdueIds.has(task.id)}
        folderIds={taskFolders[task.id]} foldersById={foldersById} onOpen={actions.onOpenTask} />
    );
  };

  return (
    <section aria-label={column.title}
      className={
        "flex w-72 shrink-0 flex-col rounded-lg border p-2 " +
        (highlighted
          ? "border-blue-400 bg-blue-50 ring-2 ring-blue-400 dark:border-blue-500 dark:bg-blue-950/40 dark:ring-blue-500"
          : "border-slate-200 bg-slate-50 dark:border-slate-700 dark:bg-slate-800/50")
      }>
      <header className="flex items-center gap-2 px-1 pb-2">
        <span aria-hidden className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: column.color }} />
        <h3 className="min-w-0 flex-1 truncate text-sm font-semibold text-slate-900 dark:text-slate-100">{column.title}</h3>
        <CountBadge column={column} count={tasks.length} />
        <Menu label={"Colonne " + column.title} buttonLabel={"Options de la colonne " + column.title} align="end"
          button={<MoreHorizontal aria-hidden className="h-4 w-4" />}
          buttonClassName="text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-slate-700">
          <MenuItem onSelect={addTask}><Plus aria-hidden className="h-4 w-4" />Ajouter une tâche</MenuItem>
          <MenuItem onSelect={() => actions.onEditColumn(column)}><Pencil aria-hidden className="h-4 w-4" />Modifier la colonne</MenuItem>
          <MenuSeparator />
          {holdsTasks ? (
            // Shown but not offered: a column holding tasks is not deleted (a click explains why).
            <button role="menuitem" tabIndex={-1} type="button" aria-disabled="true" onClick={() => actions.onDeleteColumn(column)}
              className="flex w-full cursor-not-allowed items-center gap-2 rounded px-2 py-1.5 text-left text-sm text-slate-400 dark:text-slate-500">
              <Trash2 aria-hidden className="h-4 w-4" />Supprimer la colonne
            </button>
          ) : (
            <MenuItem tone="danger" onSelect={() => actions.onDeleteColumn(column)}><Trash2 aria-hidden className="h-4 w-4" />Supprimer la colonne</MenuItem>
          )}
        </Menu>
      </header>
      <div ref={setScrollBox} onFocus={onFocus} onBlur={onBlur} className="flex max-h-[70vh] min-h-24 flex-col gap-2 overflow-y-auto p-0.5">
        <SortableContext id={column.id} items={sortableIds} strategy={verticalListSortingStrategy}>
          {drawn ? (
            <>
              {drawn.spaceBefore > 0 && <div aria-hidden className="shrink-0" style={{ height: spacerHeight(drawn.spaceBefore) }} />}
              {drawn.indexes.map(cardAt)}
              {drawn.spaceAfter > 0 && <div aria-hidden className="shrink-0" style={{ height: spacerHeight(drawn.spaceAfter) }} />}
            </>
          ) : tasks.map((_, index) => cardAt(index))}
        </SortableContext>
        {tasks.length === 0 && (
          <div className="flex flex-1 flex-col items-center justify-center gap-2 rounded-md border-2 border-dashed border-slate-300 p-4 text-sm text-slate-500 dark:border-slate-600 dark:text-slate-400">
            <p>Aucune tâche</p>
            <Button variant="ghost" onClick={addTask}><Plus aria-hidden className="h-4 w-4" />Ajouter</Button>
          </div>
        )}
      </div>
      <Button variant="ghost" className="mt-2 w-full justify-start" onClick={addTask}>
        <Plus aria-hidden className="h-4 w-4" />Ajouter une tâche
      </Button>
    </section>
  );
});

function CountBadge({ column, count }: { column: BoardColumn; count: number }) {
  const over = overWipLimit(column, count);
  return (
    <Badge tone={over ? "red" : "neutral"} title={over ? "Limite WIP dépassée" : undefined}>
      {over && <AlertTriangle role="img" aria-label="Limite WIP dépassée" className="mr-1 h-3 w-3" />}
      <span>{column.wip_limit ? count + " / " + column.wip_limit : String(count)}</span>
    </Badge>
  );
}
