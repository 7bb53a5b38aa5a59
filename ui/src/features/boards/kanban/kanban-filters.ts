// The kanban board's filter bar state and what it keeps: search text, priorities, the AI
// three-state filter, overdue only and tag words. Pure; the board recomputes the shown tasks
// when the store's list or a filter changes.
import type { Task, TaskPriority } from "../../../stores/record-types";

// null: every task; true: only AI-generated tasks; false: only the others.
export type AiFilter = boolean | null;

export interface KanbanFilters {
  search: string;
  priorities: TaskPriority[];
  ai: AiFilter;
  overdue: boolean;
  tags: string[];
}

export const noKanbanFilters: KanbanFilters = { search: "", priorities: [], ai: null, overdue: false, tags: [] };

// Each click on the AI box: none → true → false → none.
export function nextAiFilter(current: AiFilter): AiFilter {
  if (current === null) return true;
  return current ? false : null;
}

// The number shown on the "Filtres" button: one per active filter, one per ticked priority or tag.
export function activeFilterCount(filters: KanbanFilters): number {
  return (filters.search ? 1 : 0) + filters.priorities.length + (filters.ai === null ? 0 : 1) +
    (filters.overdue ? 1 : 0) + filters.tags.length;
}

// The list with the value added, or removed when it was there.
export function toggledValue<T>(list: readonly T[], value: T): T[] {
  return list.includes(value) ? list.filter((item) => item !== value) : [...list, value];
}

// True when the task has a readable due date before `now` and is not done.
export function isOverdue(task: Task, now: number): boolean {
  if (!task.due_date || task.status === "done") return false;
  const due = Date.parse(task.due_date);
  return !Number.isNaN(due) && due < now;
}

function matchesSearch(task: Task, search: string): boolean {
  const needle = search.toLowerCase();
  return (task.title ?? "").toLowerCase().includes(needle) || (task.description ?? "").toLowerCase().includes(needle);
}

// The tasks every active filter keeps, in the given order; the given list itself when no filter
// is active, so what is computed from it need not change.
export function filterKanbanTasks(tasks: Task[], filters: KanbanFilters, now: number): Task[] {
  if (activeFilterCount(filters) === 0) return tasks;
  return tasks.filter((task) =>
    (!filters.search || matchesSearch(task, filters.search)) &&
    (filters.priorities.length === 0 || filters.priorities.includes(task.priority)) &&
    (filters.ai === null || task.ai_generated === filters.ai) &&
    (!filters.overdue || isOverdue(task, now)) &&
    (filters.tags.length === 0 || (task.tags ?? []).some((tag) => filters.tags.includes(tag))));
}

// Every tag word of the tasks, once each, in ascending text order.
export function tagWordsOf(tasks: readonly Task[]): string[] {
  const words = new Set<string>();
  for (const task of tasks) for (const tag of task.tags ?? []) words.add(tag);
  return [...words].sort();
}
