// The tasks page's list: which tasks the filters keep (folder, status, priority, due-date range,
// text) and in which order, plus the date-range shortcuts. Pure; the page recomputes it when the
// store's list, a filter or the folder links change. Lower-cased texts and parsed dates are
// remembered per task record, so typing in the search field does not redo them for 10,000 tasks.
import { endOfDay, endOfMonth, endOfWeek, startOfDay, startOfMonth, startOfWeek } from "date-fns";
import type { LinkMap, Task } from "../../../stores/record-types";
import { priorityWeight, statusWeight } from "./task-labels";

export type StatusFilter = "not-done" | "all" | "todo" | "in-progress" | "done";
export type PriorityFilter = "all" | "high" | "medium" | "low";
export type TaskSort = "date" | "priority" | "status";

// Days chosen in the "Du" and "Au" pickers; a missing bound does not limit.
export interface DayRange {
  from: Date | null;
  to: Date | null;
}

export const noRange: DayRange = { from: null, to: null };

export interface TaskFilters {
  folderId: string | null;
  status: StatusFilter;
  priority: PriorityFilter;
  range: DayRange;
  search: string;
  sort: TaskSort;
}

export const initialFilters: TaskFilters = {
  folderId: null, status: "not-done", priority: "all", range: noRange, search: "", sort: "date",
};

interface TaskFacts {
  title: string;        // lower-cased
  description: string;  // lower-cased
  due: number | null;   // ms since the epoch
  updated: number;      // ms since the epoch (0 when absent)
}

const factsByTask = new WeakMap<Task, TaskFacts>();

function timeOf(text: string | null | undefined): number | null {
  if (!text) return null;
  const time = Date.parse(text);
  return Number.isNaN(time) ? null : time;
}

function factsOf(task: Task): TaskFacts {
  let facts = factsByTask.get(task);
  if (!facts) {
    facts = {
      title: (task.title ?? "").toLowerCase(),
      description: (task.description ?? "").toLowerCase(),
      due: timeOf(task.due_date),
      updated: timeOf(task.updated_at) ?? 0,
    };
    factsByTask.set(task, facts);
  }
  return facts;
}

export function hasRange(range: DayRange): boolean {
  return range.from !== null || range.to !== null;
}

// The filters that can make the list empty although tasks exist (the folder does not count).
export function isFiltering(filters: Pick<TaskFilters, "search" | "status" | "priority" | "range">): boolean {
  return filters.search !== "" || filters.status !== "all" || filters.priority !== "all" || hasRange(filters.range);
}

function keepsStatus(filter: StatusFilter, task: Task): boolean {
  if (filter === "all") return true;
  if (filter === "not-done") return task.status !== "done";
  return task.status === filter;
}

type Keep = (facts: TaskFacts) => boolean;

// The date test: inclusive from the start of the first day to the end of the last, local time.
function rangeTest(range: DayRange): Keep | null {
  if (!hasRange(range)) return null;
  const start = range.from ? startOfDay(range.from).getTime() : -Infinity;
  const end = range.to ? endOfDay(range.to).getTime() : Infinity;
  return (facts) => facts.due !== null && facts.due >= start && facts.due <= end;
}

function searchTest(search: string): Keep | null {
  if (search.trim() === "") return null;
  const needle = search.toLowerCase();
  return (facts) => facts.title.includes(needle) || facts.description.includes(needle);
}

const bySort: Record<TaskSort, (a: Sorted, b: Sorted) => number> = {
  date: (a, b) => b.facts.updated - a.facts.updated,
  priority: (a, b) => (priorityWeight[b.task.priority] ?? 0) - (priorityWeight[a.task.priority] ?? 0),
  status: (a, b) => (statusWeight[a.task.status] ?? 0) - (statusWeight[b.task.status] ?? 0),
};

interface Sorted {
  task: Task;
  facts: TaskFacts;
}

// The tasks to show, in order: never a soft-deleted one; ties keep the store's order.
export function visibleTasks(tasks: readonly Task[], taskFolders: LinkMap, filters: TaskFilters): Task[] {
  const { folderId, status, priority } = filters;
  const inRange = rangeTest(filters.range);
  const matches = searchTest(filters.search);
  const kept: Sorted[] = [];
  for (const task of tasks) {
    if (task.deleted_at) continue;
    if (folderId !== null && !taskFolders[task.id]?.includes(folderId)) continue;
    if (!keepsStatus(status, task)) continue;
    if (priority !== "all" && task.priority !== priority) continue;
    const facts = factsOf(task);
    if (inRange && !inRange(facts)) continue;
    if (matches && !matches(facts)) continue;
    kept.push({ task, facts });
  }
  // Array sort is stable, so equal keys keep the store's order.
  return kept.sort(bySort[filters.sort]).map((entry) => entry.task);
}

export type RangeShortcut = "today" | "week" | "month";

// The range a shortcut button sets on `now`'s day; weeks run Monday to Sunday.
export function shortcutRange(shortcut: RangeShortcut, now: Date): DayRange {
  switch (shortcut) {
    case "today": return { from: startOfDay(now), to: startOfDay(now) };
    case "week": return { from: startOfWeek(now, { weekStartsOn: 1 }), to: startOfDay(endOfWeek(now, { weekStartsOn: 1 })) };
    case "month": return { from: startOfMonth(now), to: startOfDay(endOfMonth(now)) };
  }
}
