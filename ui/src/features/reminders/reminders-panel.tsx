// RemindersPanel: the reminders of one task inside its card. Lists the task's reminders that
// are not dismissed (time in French, "(envoyé)" once shown), deletes them, and opens the
// "Nouveau rappel" dialog. Loads the reminders when it opens.
import { AlarmClock, Plus, Trash2 } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import type { Task } from "../../stores/record-types";
import { NewReminderDialog } from "./new-reminder-dialog";
import { formatReminderTime } from "./reminder-time";
import { useReminderStore } from "./use-reminder-store";

export interface RemindersPanelProps {
  task: Pick<Task, "id" | "title">;
}

export function RemindersPanel({ task }: RemindersPanelProps) {
  const allReminders = useReminderStore((state) => state.reminders);
  const [adding, setAdding] = useState(false);
  const reminders = useMemo(
    () => allReminders
      .filter((reminder) => reminder.task_id === task.id && !reminder.is_dismissed)
      .sort((a, b) => a.reminder_time.localeCompare(b.reminder_time)),
    [allReminders, task.id],
  );

  useEffect(() => {
    useReminderStore.getState().fetchReminders().catch((error) => console.error("[Reminders] Error loading reminders:", error));
  }, []);

  const remove = async (id: string) => {
    try {
      await useReminderStore.getState().deleteReminder(id);
      toast.success("Rappel supprimé");
    } catch {
      toast.error("Erreur lors de la suppression");
    }
  };

  return (
    <section aria-label="Rappels" className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <h4 className="text-sm font-semibold text-slate-900 dark:text-slate-100">Rappels</h4>
        <Button variant="secondary" className="px-2 py-1" onClick={() => setAdding(true)}>
          <Plus aria-hidden className="size-4" />
          Ajouter
        </Button>
      </div>
      {reminders.length === 0 ? (
        <p className="text-sm text-slate-500 dark:text-slate-400">Aucun rappel configuré</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {reminders.map((reminder) => (
            <li key={reminder.id} className="flex items-center gap-2 rounded-md bg-slate-50 px-2 py-1 text-sm text-slate-800 dark:bg-slate-800 dark:text-slate-200">
              <AlarmClock aria-hidden className="size-4 shrink-0 text-slate-500 dark:text-slate-400" />
              <span>{formatReminderTime(reminder.reminder_time)}</span>
              {reminder.is_sent && <span className="text-xs text-green-600 dark:text-green-400">(envoyé)</span>}
              <Button variant="ghostDanger" className="ml-auto px-1.5 py-1" title="Supprimer le rappel" onClick={() => void remove(reminder.id)}>
                <Trash2 aria-hidden className="size-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
      <NewReminderDialog open={adding} task={task} onClose={() => setAdding(false)} />
    </section>
  );
}
