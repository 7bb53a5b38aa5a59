// How the statistics page writes its figures: the short French weekday of a "yyyy-MM-dd" day
// for the charts, the completed and interrupted slices with their whole percentages, and each
// task's planned and focused minutes as bar widths. Pure.
import type { PomodoroStatistics, TaskTime } from "../../stores/record-types";
import { sharePercent } from "../boards/page/metrics-format";

export const completedColor = "#10b981";
export const interruptedColor = "#ef4444";

// "lun." for a Monday; the day is read as a calendar day, whatever the time zone. An
// unreadable day is given back as it is.
export function shortWeekday(day: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return day;
  const date = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
  return new Intl.DateTimeFormat("fr-FR", { weekday: "short", timeZone: "UTC" }).format(date);
}

export interface DayRow { label: string; sessions: number; minutes: number }

export function dayRows(days: PomodoroStatistics["days"]): DayRow[] {
  return days.map((day) => ({ label: shortWeekday(day.date), sessions: day.sessions, minutes: day.minutes }));
}

export interface Slice { name: string; value: number; share: number; fill: string }

// The slices that hold sessions (an empty slice would only clutter the pie with a "0%").
export function completionSlices(completed: number, total: number): Slice[] {
  const interrupted = Math.max(0, total - completed);
  return [
    { name: "Complétées", value: completed, share: sharePercent(completed, total), fill: completedColor },
    { name: "Interrompues", value: interrupted, share: sharePercent(interrupted, total), fill: interruptedColor },
  ].filter((slice) => slice.value > 0);
}

// Widths (whole percent) of a task's two bars, both measured against the largest figure of
// the list so tasks can be compared with each other.
export function barWidths(task: TaskTime, tasks: TaskTime[]): { planned: number; actual: number } {
  const largest = Math.max(0, ...tasks.flatMap((t) => [t.plannedMinutes, t.actualMinutes]));
  return { planned: sharePercent(task.plannedMinutes, largest), actual: sharePercent(task.actualMinutes, largest) };
}
