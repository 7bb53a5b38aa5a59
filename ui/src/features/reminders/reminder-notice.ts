// What a task reminder's system notification says and carries, and which due reminders a
// check may still show. Pure: the notifier does the showing.
import { format } from "date-fns";
import { fr } from "date-fns/locale";
import type { DueReminder } from "../../stores/record-types";

export const notificationIcon = "/icon-192x192.png";

export interface Notice {
  title: string;
  options: NotificationOptions;
}

// The page a click on a task's reminder opens.
export function taskPath(taskId: string): string {
  return "/tasks?id=" + encodeURIComponent(taskId);
}

// "9 mars à 09:00" in local time; null when there is no readable date.
export function frenchDueDate(dueDate: string | null | undefined): string | null {
  if (!dueDate) return null;
  const time = new Date(dueDate);
  return Number.isNaN(time.getTime()) ? null : format(time, "d MMMM 'à' HH:mm", { locale: fr });
}

// The notification of a task's reminder: it stays until the user acts on it.
export function taskReminderNotice(taskTitle: string, taskId: string, dueDate?: string | null): Notice {
  const due = frenchDueDate(dueDate);
  return {
    title: "⏰ Rappel: " + taskTitle,
    options: {
      body: due ? "Échéance: " + due : "Une tâche nécessite votre attention",
      tag: "task-reminder-" + taskId,
      data: { taskId, type: "task-reminder" },
      requireInteraction: true,
    },
  };
}

// True when the check should show this due reminder: not sent, not dismissed, and not shown
// already in this session (its "sent" mark may have failed to save).
export function shouldShow(due: DueReminder, shownIds: ReadonlySet<string>): boolean {
  const { reminder } = due;
  return !reminder.is_sent && !reminder.is_dismissed && !shownIds.has(reminder.id);
}
