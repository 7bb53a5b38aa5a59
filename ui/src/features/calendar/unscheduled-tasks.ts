// The tasks waiting for a place in the calendar, and what placing one writes. A task is
// unscheduled when it has a real title (not only spaces or zero-width characters), no start
// time, is not deleted and not done. Pure.
import { addHours } from "date-fns";
import type { Task } from "../../stores/record-types";

const kInvisible = /[\s\u200b-\u200d\u2060\ufeff]/gu;

export function isBlankTitle(title: string | null | undefined): boolean {
  return (title ?? "").replace(kInvisible, "") === "";
}

export function unscheduledTasks(tasks: readonly Task[]): Task[] {
  return tasks.filter((task) => !isBlankTitle(task.title) && !task.start_time && !task.deleted_at && task.status !== "done");
}

// The hours a task is expected to take when it says so (a positive number), else one.
export function estimatedHours(task: Task): number {
  const hours = task.estimated_hours;
  return typeof hours === "number" && Number.isFinite(hours) && hours > 0 ? hours : 1;
}

// What a task dropped on a slot gets: on the all-day row, that day as its due date and no
// times; on a timed slot, a start there and an end its estimated hours later.
export function scheduleChanges(task: Task, slotStart: Date, allDay: boolean): Partial<Task> {
  if (allDay) return { due_date: slotStart.toISOString(), start_time: null, end_time: null, all_day: true };
  const start = slotStart.toISOString();
  return { due_date: start, start_time: start, end_time: addHours(slotStart, estimatedHours(task)).toISOString(), all_day: false };
}

// The next whole hour after `now`, on `day`: where the keyboard's "Planifier" puts a task.
// Past 23:00 the next whole hour is midnight, the start of the following day.
export function nextWholeHourOn(day: Date, now: Date): Date {
  const slot = new Date(day);
  slot.setHours(now.getHours() + 1, 0, 0, 0);
  return slot;
}
