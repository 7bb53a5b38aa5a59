// The "Nouveau rappel" dialog of the reminders panel: shortcuts that add a reminder at once
// (the dialog stays open), or a chosen day, hour and channel saved by "Ajouter le rappel".
import { useId, useState } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import type { NotificationChannel, Task } from "../../stores/record-types";
import { ReminderCalendar } from "./reminder-calendar";
import { defaultReminderChannel, reminderChannels } from "./reminder-channels";
import { defaultReminderHour, hoursFrom, reminderShortcuts, reminderTimeOn } from "./reminder-time";
import { useReminderStore } from "./use-reminder-store";

export interface NewReminderDialogProps {
  open: boolean;
  task: Pick<Task, "id" | "title">;
  onClose: () => void;
}

const sectionTitle = "text-sm font-medium text-slate-800 dark:text-slate-200";

async function saveReminder(taskId: string, time: Date, channel: NotificationChannel): Promise<void> {
  await useReminderStore.getState().addReminder({
    task_id: taskId,
    reminder_time: time.toISOString(),
    notification_type: channel,
    is_sent: false,
    is_dismissed: false,
  });
}

export function NewReminderDialog({ open, task, onClose }: NewReminderDialogProps) {
  const [day, setDay] = useState<Date | undefined>();
  const [hour, setHour] = useState(defaultReminderHour);
  const [channel, setChannel] = useState<NotificationChannel>(defaultReminderChannel);
  const [saving, setSaving] = useState(false);
  const channelId = useId();

  const addIn = async (hours: number) => {
    try {
      await saveReminder(task.id, hoursFrom(new Date(), hours), defaultReminderChannel);
      toast.success(`Rappel dans ${hours}h ajouté`);
    } catch {
      toast.error("Erreur lors de l'ajout du rappel");
    }
  };

  const addChosen = async () => {
    if (!day) {
      toast.error("Veuillez sélectionner une date");
      return;
    }
    const time = reminderTimeOn(day, hour);
    if (!time) {
      toast.error("Erreur lors de l'ajout du rappel");
      return;
    }
    setSaving(true);
    try {
      await saveReminder(task.id, time, channel);
      toast.success("Rappel ajouté avec succès");
      setDay(undefined);
      setHour(defaultReminderHour);
      onClose();
    } catch {
      toast.error("Erreur lors de l'ajout du rappel");
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog open={open} title="Nouveau rappel" description={"Définissez un rappel pour cette tâche : " + task.title} onClose={onClose}>
      <div className="flex flex-col gap-4">
        <div className="flex flex-col gap-2">
          <p className={sectionTitle}>Raccourcis</p>
          <div className="flex flex-wrap gap-2">
            {reminderShortcuts.map((shortcut) => (
              <Button key={shortcut.hours} variant="secondary" onClick={() => void addIn(shortcut.hours)}>
                {shortcut.label}
              </Button>
            ))}
          </div>
        </div>
        <div className="flex flex-col gap-2">
          <p className={sectionTitle}>Date personnalisée</p>
          <ReminderCalendar selected={day} onSelect={setDay} />
        </div>
        <Field label="Heure" type="time" value={hour} onChange={(event) => setHour(event.target.value)} />
        <div className="flex flex-col gap-1">
          <label htmlFor={channelId} className={sectionTitle}>Type de notification</label>
          <select
            id={channelId}
            value={channel}
            onChange={(event) => setChannel(event.target.value as NotificationChannel)}
            className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100"
          >
            {reminderChannels.map((option) => (
              <option key={option.value} value={option.value}>{option.label}</option>
            ))}
          </select>
        </div>
        <div className="flex justify-end gap-2">
          <Button variant="secondary" onClick={onClose}>Annuler</Button>
          <Button disabled={saving || !day} onClick={() => void addChosen()}>
            {saving ? "Ajout..." : "Ajouter le rappel"}
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
