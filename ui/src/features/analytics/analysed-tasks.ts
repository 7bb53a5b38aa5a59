// What the analytics read of a list of task records, taken once per list: deleted tasks left
// out, the creation and completion instants parsed, and the local calendar day of each. Days
// are whole numbers (one per local calendar date, consecutive dates differ by exactly 1 even
// across the 23 h and 25 h days of clock changes). A list's result is kept while the list
// object lives, so the computations of one report parse each date only once; store lists are
// replaced, never changed in place.
import type { Task, TaskPriority, TaskStatus } from "../../stores/record-types";

export const kDayMs = 86_400_000;
const kMinuteMs = 60_000;

export interface AnalysedTask {
  status: TaskStatus;
  priority: TaskPriority;
  aiGenerated: boolean;
  created: number;         // ms since the epoch; NaN when missing or unreadable
  completed: number;       // the same for `completed_at`
  createdDay: number;      // local day of `created` (see localDayNumber); NaN with it
  completedDay: number;
}

// The local calendar day of an instant: the days from 1970-01-01 to the machine's local date
// at that instant (NaN for NaN).
export function localDayNumber(instant: number): number {
  return Math.floor((instant - new Date(instant).getTimezoneOffset() * kMinuteMs) / kDayMs);
}

// "2025-03-30" for a local day number.
export function dayKey(day: number): string {
  return new Date(day * kDayMs).toISOString().slice(0, 10);
}

// Local midnight starting a local day number.
export function localMidnight(day: number): Date {
  const date = new Date(day * kDayMs);
  return new Date(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate());
}

function instantOf(text: string | null | undefined): number {
  return text ? Date.parse(text) : Number.NaN;
}

function analysed(task: Task): AnalysedTask {
  const created = instantOf(task.created_at);
  const completed = instantOf(task.completed_at);
  return {
    status: task.status,
    priority: task.priority,
    aiGenerated: task.ai_generated === true,
    created,
    completed,
    createdDay: localDayNumber(created),
    completedDay: localDayNumber(completed),
  };
}

const analysedLists = new WeakMap<readonly Task[], AnalysedTask[]>();

export function analysedTasks(tasks: readonly Task[]): AnalysedTask[] {
  let rows = analysedLists.get(tasks);
  if (!rows) {
    rows = [];
    for (const task of tasks) if (!task.deleted_at) rows.push(analysed(task));
    analysedLists.set(tasks, rows);
  }
  return rows;
}
