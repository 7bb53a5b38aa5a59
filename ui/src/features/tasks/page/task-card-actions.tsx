// The entries of a task card's "Actions" menu, in groups. An entry runs a command, opens a
// dialog the card shows while it is open, or toggles a panel inside the card; a new action is
// one entry here. A command's entry is disabled while it runs, and it may end by showing a
// dialog with what it brought back. Groups without entries are not shown.
import { addHours } from "date-fns";
import { Bell, BellOff, CalendarClock, FolderOpen, Lightbulb, ListTree, Timer, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { toast } from "sonner";
import type { Task } from "../../../stores/record-types";
import { FolderSelectorDialog } from "../../folders/folder-selector-dialog";
import { TimeBlockForm } from "../../planning/time-block-form";
import { usePomodoroStore } from "../../pomodoro/use-pomodoro-store";
import { RemindersPanel } from "../../reminders/reminders-panel";
import { savePromptsToTask, suggestPrompts } from "../../task-ai/prompt-suggestions";
import { PromptSuggestionsDialog } from "../../task-ai/prompt-suggestions-dialog";
import { generateSubtasks } from "../../task-ai/subtasks";

export type CardActionGroup = "ai" | "organisation" | "collaboration" | "focus";

// In menu order; a group without heading comes after a separator.
export const cardActionGroups: { id: CardActionGroup; heading: string | null }[] = [
  { id: "ai", heading: "IA & Productivité" },
  { id: "organisation", heading: "Organisation" },
  { id: "collaboration", heading: "Collaboration" },
  { id: "focus", heading: null },
];

interface BaseAction {
  id: string;
  group: CardActionGroup;
  icon: LucideIcon;
}

// A dialog showing a command's result; `close` ends it.
export type ResultDialog = (open: boolean, close: () => void) => ReactNode;

export interface CommandAction extends BaseAction {
  kind: "command";
  label: string;
  // Shown but not offered for this task.
  unavailable?: (task: Task) => boolean;
  run: (task: Task) => void | Promise<void | ResultDialog | null>;
}

export interface DialogAction extends BaseAction {
  kind: "dialog";
  label: string;
  // The dialog, mounted from its first opening on; `close` ends it.
  dialog: (task: Task, open: boolean, close: () => void) => ReactNode;
}

export interface PanelAction extends BaseAction {
  kind: "panel";
  label: { show: string; hide: string };
  hideIcon: LucideIcon;
  panel: (task: Task) => ReactNode;
}

export type CardAction = CommandAction | DialogAction | PanelAction;

export const cardActions: CardAction[] = [
  {
    id: "ai-subtasks", kind: "command", group: "ai", icon: ListTree, label: "Décomposer (Sous-tâches)",
    unavailable: (task) => task.status === "done",
    run: generateSubtasks,
  },
  {
    id: "ai-prompts", kind: "command", group: "ai", icon: Lightbulb, label: "Suggérer des prompts",
    run: async (task) => {
      const prompts = await suggestPrompts(task);
      return prompts && ((open, close) => (
        <PromptSuggestionsDialog prompts={prompts} open={open} onOpenChange={(open) => !open && close()}
          onSave={(chosen) => savePromptsToTask(task.id, chosen)} />
      ));
    },
  },
  {
    id: "organise", kind: "dialog", group: "organisation", icon: FolderOpen, label: "Organiser",
    dialog: (task, open, close) => (
      <FolderSelectorDialog open={open} onOpenChange={(open) => !open && close()} entityId={task.id} entityType="task"
        onComplete={() => toast.success("Dossiers mis à jour")} />
    ),
  },
  {
    id: "reminders", kind: "panel", group: "organisation", icon: Bell, hideIcon: BellOff,
    label: { show: "Gérer rappels", hide: "Masquer rappels" },
    panel: (task) => <RemindersPanel task={task} />,
  },
  {
    // A block linked to the task, from now for an hour.
    id: "block-time", kind: "dialog", group: "focus", icon: CalendarClock, label: "Bloquer du temps",
    dialog: (task, open, close) => {
      const now = new Date();
      return (
        <TimeBlockForm open={open} onOpenChange={(open) => !open && close()} defaultTaskId={task.id}
          defaultStartTime={now} defaultEndTime={addHours(now, 1)} onSuccess={() => toast.success("Temps bloqué pour cette tâche")} />
      );
    },
  },
  {
    id: "start-pomodoro", kind: "command", group: "focus", icon: Timer, label: "Démarrer Pomodoro",
    run: (task) => {
      usePomodoroStore.getState().startWork(task.id);
      toast.success("Pomodoro démarré", { description: `Timer démarré pour "${task.title}"` });
    },
  },
];
