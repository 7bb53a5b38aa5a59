// TaskDetailDialog: one task's details (status, priority, description, planning, planned and
// focused time, recurrence, tags, repository link, dates), used by the tasks page and other
// views. "Modifier" swaps it for the edit dialog and "Supprimer" for the delete confirmation;
// both come back to the details. "Partager" and "Commentaires" open over it.
// Shows nothing without a task. A recurrence rule that does not parse leaves its section out.
import { useState, type ReactNode } from "react";
import { toast } from "sonner";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";
import type { Task } from "../../../stores/record-types";
import { TaskTimeSummary } from "../../planning/task-time-summary";
import { CollaborationButtons } from "../../sharing/collaboration-buttons";
import { TagBadge } from "../../tags/tag-badge";
import { GitHubLinkPreview, useNextOccurrences, useRecurrenceDescription } from "../form";
import { kInvalidRecurrence } from "../form/recurrence";
import { useTaskStore } from "../use-task-store";
import { DeleteTaskDialog } from "./delete-task-dialog";
import { EditTaskDialog } from "./edit-task-dialog";
import { useTaskTags } from "./task-badges";
import { longDay, longMoment } from "./task-dates";
import { priorityLook, statusLook } from "./task-labels";

export interface TaskDetailDialogProps {
  task: Task | null;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onChanged?: () => void;
}

type Mode = "view" | "edit" | "delete";

export function TaskDetailDialog({ task, open, onOpenChange, onChanged }: TaskDetailDialogProps) {
  const [mode, setMode] = useState<Mode>("view");
  // Each opening starts on the details.
  const [wasOpen, setWasOpen] = useState(open);
  if (wasOpen !== open) {
    setWasOpen(open);
    if (open) setMode("view");
  }
  if (!task) return null;

  const remove = async () => {
    try {
      await useTaskStore.getState().deleteTask(task.id);
      toast.success("Tâche supprimée");
      setMode("view");
      onOpenChange(false);
      onChanged?.();
    } catch (error) {
      console.error("[Tasks] Error deleting the task:", error);
      toast.error("Échec de la suppression");
      setMode("view");
    }
  };

  return (
    <>
      <Dialog open={open && mode === "view"} onClose={() => onOpenChange(false)} title={task.title} wide>
        <TaskDetails task={task} />
        <div className="mt-6 flex flex-wrap justify-end gap-2">
          <CollaborationButtons resourceType="task" resourceId={task.id} resourceTitle={task.title} ownerId={task.user_id} />
          <Button variant="ghostDanger" onClick={() => setMode("delete")}>Supprimer</Button>
          <Button variant="secondary" onClick={() => onOpenChange(false)}>Fermer</Button>
          <Button onClick={() => setMode("edit")}>Modifier</Button>
        </div>
      </Dialog>
      <EditTaskDialog task={task} open={open && mode === "edit"} onCancel={() => setMode("view")}
        onSaved={() => {
          setMode("view");
          onChanged?.();
          toast.success("Tâche mise à jour");
        }} />
      <DeleteTaskDialog open={open && mode === "delete"} onCancel={() => setMode("view")} onConfirm={remove} />
    </>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-1.5">
      <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">{title}</h3>
      {children}
    </section>
  );
}

function Line({ label, value }: { label: string; value: string }) {
  return (
    <p className="text-sm text-slate-700 dark:text-slate-300">
      <span className="font-medium">{label}</span> {value}
    </p>
  );
}

function TaskDetails({ task }: { task: Task }) {
  const status = statusLook[task.status];
  const priority = priorityLook[task.priority];
  const recurrence = useRecurrenceDescription(task.recurrence_rule ?? null);
  const nextOccurrences = useNextOccurrences(task.recurrence_rule ?? null);
  const tags = useTaskTags(task.id);
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap gap-2">
        {status && <Badge tone={status.tone}>{status.label}</Badge>}
        {priority && <Badge tone={priority.tone}>{"Priorité " + priority.label}</Badge>}
        {task.ai_generated && <Badge tone="blue"><span aria-hidden className="mr-1">✨</span>Générée par IA</Badge>}
      </div>
      {task.description && (
        <Section title="Description">
          <p className="text-sm whitespace-pre-wrap break-words text-slate-700 dark:text-slate-300">{task.description}</p>
        </Section>
      )}
      <hr className="border-slate-200 dark:border-slate-700" />
      <Section title="Planification">
        <Line label="Date d'échéance:" value={longDay(task.due_date) || "—"} />
        {task.start_time && task.end_time && (
          <>
            <Line label="Début:" value={longMoment(task.start_time)} />
            <Line label="Fin:" value={longMoment(task.end_time)} />
          </>
        )}
        {task.all_day && <div><Badge>Toute la journée</Badge></div>}
      </Section>
      <TaskTimeSummary taskId={task.id} />
      {recurrence && recurrence !== kInvalidRecurrence && (
        <Section title="Récurrence">
          <p className="text-sm text-slate-700 dark:text-slate-300">{recurrence}</p>
          {nextOccurrences && nextOccurrences.length > 0 && (
            <div className="mt-2 text-sm text-slate-700 dark:text-slate-300">
              <p className="font-medium">Prochaines occurrences :</p>
              <ul aria-label="Prochaines occurrences" className="mt-1 list-disc pl-5">
                {nextOccurrences.map((date) => <li key={date.toISOString()}>{longMoment(date.toISOString())}</li>)}
              </ul>
            </div>
          )}
        </Section>
      )}
      {tags.length > 0 && (
        <Section title="Tags">
          <div className="flex flex-wrap gap-1">{tags.map((tag) => <TagBadge key={tag.id} tag={tag} size="sm" />)}</div>
        </Section>
      )}
      {task.github_url && (
        <Section title="Lien GitHub/GitLab">
          <GitHubLinkPreview url={task.github_url} />
        </Section>
      )}
      <div className="text-xs text-slate-500 dark:text-slate-400">
        <p>{"Créée le " + longMoment(task.created_at)}</p>
        <p>{"Modifiée le " + longMoment(task.updated_at)}</p>
        {task.status === "done" && task.completed_at && <p>{"Terminée le " + longMoment(task.completed_at)}</p>}
      </div>
    </div>
  );
}
