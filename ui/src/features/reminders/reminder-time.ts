// The times of the reminders panel: the French line format, the moment a chosen day and
// "HH:mm" hour stand for, which calendar days can be chosen, and the quick shortcuts. Pure.
import { format, startOfDay } from "date-fns";
import { fr } from "date-fns/locale";

export const defaultReminderHour = "09:00";

// The quick choices of the dialog: a reminder this many hours from now.
export const reminderShortcuts = [
  { label: "Dans 1h", hours: 1 },
  { label: "Dans 3h", hours: 3 },
  { label: "Demain", hours: 24 },
] as const;

// "9 mars 2026, 09:00" in local time; the stored text itself when it is not a time.
export function formatReminderTime(stored: string): string {
  const time = new Date(stored);
  return Number.isNaN(time.getTime()) ? stored : format(time, "d MMM y, HH:mm", { locale: fr });
}

// The local moment of `day` at `hour` ("HH:mm"), seconds 0; null when the hour does not read.
export function reminderTimeOn(day: Date, hour: string): Date | null {
  const match = /^(\d{1,2}):(\d{2})$/.exec(hour.trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  if (hours > 23 || minutes > 59) return null;
  return new Date(day.getFullYear(), day.getMonth(), day.getDate(), hours, minutes, 0, 0);
}

// A day cannot be chosen once its midnight has passed, so today never can.
export function isDayClosed(day: Date, now: Date): boolean {
  return startOfDay(day).getTime() < now.getTime();
}

// The moment `hours` after `now`.
export function hoursFrom(now: Date, hours: number): Date {
  return new Date(now.getTime() + hours * 3_600_000);
}
