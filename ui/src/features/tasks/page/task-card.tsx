// TaskCard: one task of the tasks page. Title (opens the details) and date of the last change,
// the menu of details, edit and delete, the description, the repository link, saved prompts,
// the "Actions" menu (task-card-actions.tsx) with the panels and dialogs it opens and the
// commands it runs (disabled and spinning while they run), the task's planned time
// blocks, folder badges, and a last row with the status selector, priority, folders, tags and
// sync state. A done task is faded.
import { Eye, Loader2, MoreVertical, Pencil, Trash2 } from "lucide-react";
import { createElement, useState } from "react";
import { Badge } from "../../../components/ui/badge";
import { Menu, MenuItem, MenuLabel, MenuSeparator } from "../../../components/ui/menu";
import type { Task } from "../../../stores/record-types";
import { TaskTimeBlocks } from "../../planning/task-time-blocks";
import { GitHubLinkPreview } from "../form";
import { useTaskStore } from "../use-task-store";
import { DeleteTaskDialog } from "./delete-task-dialog";
import { EditTaskDialog } from "./edit-task-dialog";
import { cardActionGroups, cardActions, type CardAction, type CommandAction, type ResultDialog } from "./task-card-actions";
import { TaskFolderBadges, TaskTagBadges } from "./task-badges";
import { shortDay } from "./task-dates";
import { TaskDetailDialog } from "./task-detail-dialog";
import { priorityLook } from "./task-labels";
import { TaskStatusSelect } from "./task-status-select";

// "details", "edit", "delete" or the id of a dialog action or of a command that showed a result.
type CardDialog = string;

// Which dialog is open, and which have been opened once (those stay mounted, so closing one
// hands the focus back to what opened it).
function useCardDialogs() {
  const [openId, setOpenId] = useState<CardDialog | null>(null);
  const [mounted, setMounted] = useState<ReadonlySet<CardDialog>>(() => new Set());
  return {
    isOpen: (id: CardDialog) => openId === id,
    isMounted: (id: CardDialog) => mounted.has(id),
    open: (id: CardDialog) => {
      setOpenId(id);
      setMounted((ids) => (ids.has(id) ? ids : new Set(ids).add(id)));
    },
    close: () => setOpenId(null),
  };
}

function toggled(ids: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(ids);
  if (!next.delete(id)) next.add(id);
  return next;
}

function withId(ids: ReadonlySet<string>, id: string, present: boolean): ReadonlySet<string> {
  return ids.has(id) === present ? ids : toggled(ids, id);
}

// The commands running for the card, and the last result dialog of each command that showed one.
function useCardCommands(task: Task, openDialog: (id: string) => void) {
  const [running, setRunning] = useState<ReadonlySet<string>>(() => new Set());
  const [results, setResults] = useState<Readonly<Record<string, ResultDialog>>>({});
  const run = (action: CommandAction) => {
    setRunning((ids) => withId(ids, action.id, true));
    Promise.resolve(action.run(task))
      .then((result) => {
        if (!result) return;
        setResults((shown) => ({ ...shown, [action.id]: result }));
        openDialog(action.id);
      })
      .catch((error) => console.error("[Tasks] Error in " + action.id + ":", error))
      .finally(() => setRunning((ids) => withId(ids, action.id, false)));
  };
  return { running, results, run };
}

export function TaskCard({ task }: { task: Task }) {
  const dialogs = useCardDialogs();
  const commands = useCardCommands(task, dialogs.open);
  const [panels, setPanels] = useState<ReadonlySet<string>>(() => new Set());
  const done = task.status === "done";
  const priority = priorityLook[task.priority];
  const prompts = task.ai_prompts?.length ?? 0;

  const confirmDelete = async () => {
    try {
      await useTaskStore.getState().deleteTask(task.id);
      dialogs.close();
    } catch (error) {
      // The confirmation stays open so the user can try again.
      console.error("[Tasks] Error deleting the task:", error);
    }
  };

  return (
    <article aria-label={task.title}
      className={"flex flex-col gap-3 rounded-lg border border-slate-200 bg-white p-4 dark:border-slate-700 dark:bg-slate-900" + (done ? " opacity-60" : "")}>
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <h3 className="font-semibold break-words text-slate-900 dark:text-slate-100">
            <button type="button" onClick={() => dialogs.open("details")}
              className={"text-left focus-visible:outline-2 focus-visible:outline-blue-600 " + (done ? "line-through" : "hover:underline")}>
              {task.title}
            </button>
          </h3>
          <p className="text-xs text-slate-500 dark:text-slate-400">{shortDay(task.updated_at)}</p>
        </div>
        <Menu label="Actions" buttonLabel="Actions" buttonTitle="Actions" align="end" button={<MoreVertical aria-hidden className="h-4 w-4" />}
          buttonClassName="text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800">
          <MenuItem onSelect={() => dialogs.open("details")}><Eye aria-hidden className="h-4 w-4" />Voir les détails</MenuItem>
          <MenuItem onSelect={() => dialogs.open("edit")}><Pencil aria-hidden className="h-4 w-4" />Modifier</MenuItem>
          <MenuSeparator />
          <MenuItem tone="danger" onSelect={() => dialogs.open("delete")}><Trash2 aria-hidden className="h-4 w-4" />Supprimer</MenuItem>
        </Menu>
      </div>
      {task.description && <p className="line-clamp-3 text-sm break-words text-slate-700 dark:text-slate-300">{task.description}</p>}
      {task.github_url && <GitHubLinkPreview url={task.github_url} />}
      {prompts > 0 && <p className="text-xs text-slate-500 dark:text-slate-400">{prompts + " saved prompt" + (prompts > 1 ? "s" : "")}</p>}
      <ActionsMenu task={task} panels={panels} running={commands.running} onRun={(action) => {
        if (action.kind === "dialog") dialogs.open(action.id);
        else if (action.kind === "panel") setPanels((ids) => toggled(ids, action.id));
        else commands.run(action);
      }} />
      {cardActions.map((action) => action.kind === "panel" && panels.has(action.id) && <div key={action.id}>{action.panel(task)}</div>)}
      <TaskTimeBlocks taskId={task.id} />
      <div className="flex flex-wrap gap-1 empty:hidden"><TaskFolderBadges taskId={task.id} limit={3} /></div>
      <div className="mt-auto flex flex-wrap items-center gap-1.5">
        <TaskStatusSelect task={task} />
        {priority && <Badge tone={priority.tone}>{priority.label}</Badge>}
        <TaskFolderBadges taskId={task.id} limit={2} />
        <TaskTagBadges taskId={task.id} limit={3} />
        {task.synced === false && <Badge tone="yellow">Non synchronisé</Badge>}
      </div>
      {dialogs.isMounted("details") && (
        <TaskDetailDialog task={task} open={dialogs.isOpen("details")} onOpenChange={(open) => !open && dialogs.close()} />
      )}
      {dialogs.isMounted("edit") && (
        <EditTaskDialog task={task} open={dialogs.isOpen("edit")} onSaved={dialogs.close} onCancel={dialogs.close} />
      )}
      {dialogs.isMounted("delete") && <DeleteTaskDialog open={dialogs.isOpen("delete")} onCancel={dialogs.close} onConfirm={confirmDelete} />}
      {cardActions.map((action) => action.kind === "dialog" && dialogs.isMounted(action.id) && (
        <div key={action.id}>{action.dialog(task, dialogs.isOpen(action.id), dialogs.close)}</div>
      ))}
      {Object.entries(commands.results).map(([id, dialog]) => <div key={id}>{dialog(dialogs.isOpen(id), dialogs.close)}</div>)}
    </article>
  );
}

function ActionsMenu({ task, panels, running, onRun }: {
  task: Task; panels: ReadonlySet<string>; running: ReadonlySet<string>; onRun: (action: CardAction) => void;
}) {
  const groups = cardActionGroups
    .map((group) => ({ ...group, actions: cardActions.filter((action) => action.group === group.id) }))
    .filter((group) => group.actions.length > 0);
  const label = (action: CardAction) => {
    if (action.kind !== "panel") return action.label;
    return panels.has(action.id) ? action.label.hide : action.label.show;
  };
  const icon = (action: CardAction) => {
    if (running.has(action.id)) return Loader2;
    return action.kind === "panel" && panels.has(action.id) ? action.hideIcon : action.icon;
  };
  const offered = (action: CardAction) => !running.has(action.id) && !(action.kind === "command" && action.unavailable?.(task));
  return (
    <Menu label="Actions" button="Actions" buttonClassName="self-start border border-slate-300 text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800">
      {groups.map((group, index) => (
        <div key={group.id} role="group" aria-label={group.heading ?? undefined}>
          {index > 0 && <MenuSeparator />}
          {group.heading && <MenuLabel>{group.heading}</MenuLabel>}
          {group.actions.map((action) => {
            const content = (
              <>
                {createElement(icon(action), { "aria-hidden": true, className: "h-4 w-4" + (running.has(action.id) ? " animate-spin" : "") })}
                {label(action)}
              </>
            );
            if (offered(action)) return <MenuItem key={action.id} onSelect={() => onRun(action)}>{content}</MenuItem>;
            // Shown but not offered (running, or not for this task): the arrow keys pass over it.
            return (
              <button key={action.id} role="menuitem" tabIndex={-1} type="button" aria-disabled="true" aria-busy={running.has(action.id)}
                className="flex w-full cursor-not-allowed items-center gap-2 rounded px-2 py-1.5 text-left text-sm text-slate-400 dark:text-slate-500">
                {content}
              </button>
            );
          })}
        </div>
      ))}
    </Menu>
  );
}
