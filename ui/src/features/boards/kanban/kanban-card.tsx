// One task on the kanban board. SortableCard is the drag layer (grip handle, position while
// dragged, half opacity for the card being dragged); CardBody is what the card shows and is only
// drawn again when its task record, its folders or its callback change: title, description in
// two lines, priority flag, badges (IA, Sous-tâche, due day, red when `overdue`, folders, not
// synced) and tag words.
// A click on the card, or Enter on its title, opens the task.
import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { format } from "date-fns";
import { CloudOff, Folder as FolderIcon } from "lucide-react";
import { createElement, memo } from "react";
import { Badge } from "../../../components/ui/badge";
import { Tooltip } from "../../../components/ui/tooltip";
import type { Folder, Task } from "../../../stores/record-types";
import { tagIcons } from "../../tags/tag-icons";
import { PriorityFlag } from "./priority-flag";

export interface CardTarget {
  kind: "card";
  columnId: string;
  taskId: string;
  label: string;
}

export interface CardProps {
  task: Task;
  folderIds: readonly string[] | undefined;
  foldersById: ReadonlyMap<string, Folder>;
  overdue: boolean;
  onOpen: (taskId: string) => void;
}

const cardFrame = "rounded-md border border-slate-200 bg-white shadow-sm dark:border-slate-700 dark:bg-slate-900";

export const SortableCard = memo(function SortableCard({ cardId, columnId, ...card }: CardProps & { cardId: string; columnId: string }) {
  const target: CardTarget = { kind: "card", columnId, taskId: card.task.id, label: card.task.title };
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } =
    useSortable({ id: cardId, data: target });
  return (
    <div ref={setNodeRef} data-card-id={cardId} style={{ transform: CSS.Translate.toString(transform), transition }}
      className={"group flex " + cardFrame + (isDragging ? " opacity-50" : "")}>
      <button ref={setActivatorNodeRef} type="button" {...attributes} {...listeners} aria-label={"Déplacer " + card.task.title}
        className="shrink-0 cursor-grab touch-none self-start rounded px-0.5 py-3 text-slate-400 opacity-0 group-hover:opacity-100 focus-visible:opacity-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-500">
        {/* Grip dots painted by CSS: one element instead of an icon's seven on every card. */}
        <span aria-hidden className="block h-4 w-2.5 bg-[radial-gradient(circle,currentColor_1px,transparent_1.5px)] bg-size-[5px_5px]" />
      </button>
      <CardBody {...card} />
    </div>
  );
});

// The tilted copy that follows the pointer while a card is dragged. The tilt is inside an
// upright box: the drag layer measures that box, and a tilted one would be wider and taller.
export function CardOverlay(props: CardProps) {
  return (
    <div>
      <div className={"flex rotate-3 cursor-grabbing pl-5 shadow-lg " + cardFrame}>
        <CardBody {...props} />
      </div>
    </div>
  );
}

const CardBody = memo(function CardBody({ task, folderIds, foldersById, overdue, onOpen }: CardProps) {
  const folders = (folderIds ?? []).flatMap((id) => foldersById.get(id) ?? []);
  const tags = task.tags ?? [];
  return (
    <div onClick={() => onOpen(task.id)} className="flex min-w-0 flex-1 cursor-pointer flex-col gap-2 py-3 pr-3 pl-1">
      <div className="flex items-start gap-2">
        <button type="button" className="min-w-0 flex-1 text-left text-sm font-medium break-words text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-100">
          {task.title}
        </button>
        <PriorityFlag priority={task.priority} />
      </div>
      {task.description && <p className="line-clamp-2 text-xs break-words text-slate-600 dark:text-slate-400">{task.description}</p>}
      <CardBadges task={task} folders={folders} overdue={overdue} />
      {tags.length > 0 && (
        <p className="flex flex-wrap gap-1 text-xs text-slate-500 dark:text-slate-400">
          {tags.slice(0, 3).map((tag, index) => <span key={index}>{"#" + tag}</span>)}
          {tags.length > 3 && <span>{"+" + (tags.length - 3)}</span>}
        </p>
      )}
    </div>
  );
});

function CardBadges({ task, folders, overdue }: { task: Task; folders: Folder[]; overdue: boolean }) {
  const due = task.due_date ? new Date(task.due_date) : null;
  const dueDay = due && !Number.isNaN(due.getTime()) ? format(due, "dd/MM") : null;
  const unsynced = task.synced === false;
  if (!task.ai_generated && !task.parent_task_id && !dueDay && folders.length === 0 && !unsynced) return null;
  return (
    <div className="flex flex-wrap items-center gap-1">
      {task.ai_generated && <Badge tone="blue">IA</Badge>}
      {task.parent_task_id && <Badge>Sous-tâche</Badge>}
      {dueDay && <Badge tone={overdue ? "red" : "neutral"}>{dueDay}</Badge>}
      {folders.slice(0, 2).map((folder) => <FolderBadge key={folder.id} folder={folder} />)}
      {folders.length > 2 && <Badge>{"+" + (folders.length - 2)}</Badge>}
      {unsynced && (
        <Tooltip content="Non synchronisé">
          {() => <CloudOff role="img" aria-label="Non synchronisé" className="h-3.5 w-3.5 text-amber-600 dark:text-amber-400" />}
        </Tooltip>
      )}
    </div>
  );
}

function FolderBadge({ folder }: { folder: Folder }) {
  const icon = folder.icon && Object.hasOwn(tagIcons, folder.icon) ? tagIcons[folder.icon] : FolderIcon;
  return (
    <span style={{ borderColor: folder.color ?? undefined }}
      className="inline-flex max-w-32 items-center gap-1 rounded-full border border-slate-300 px-1.5 py-0.5 text-xs text-slate-700 dark:border-slate-600 dark:text-slate-300">
      {createElement(icon, { "aria-hidden": true, className: "h-3 w-3 shrink-0" })}
      <span className="truncate">{folder.name}</span>
    </span>
  );
}
