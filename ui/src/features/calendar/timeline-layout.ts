// The timeline's layout: the days its scale covers, its rows (a group per folder and one for
// tasks in none, each heading followed by its tasks when open) and where a task's bar sits
// among the day columns. Pure.
import { addDays, addMonths, differenceInCalendarDays, eachDayOfInterval, startOfDay, startOfMonth } from "date-fns";
import type { Folder, LinkMap, Task } from "../../stores/record-types";

export type TimelineScale = "day" | "week" | "month";

export const kColumnWidth: Record<TimelineScale, number> = { day: 120, week: 80, month: 50 };

export interface TimelineRange {
  start: Date;
  end: Date; // excluded: the start of the day after the last column
}

// "Jour" shows a week from the chosen day, "Semaine" two, "Mois" the chosen day's month.
export function timelineRange(scale: TimelineScale, date: Date): TimelineRange {
  if (scale === "month") {
    const start = startOfMonth(date);
    return { start, end: addMonths(start, 1) };
  }
  const start = startOfDay(date);
  return { start, end: addDays(start, scale === "day" ? 7 : 14) };
}

export function timelineDays(range: TimelineRange): Date[] {
  return eachDayOfInterval({ start: range.start, end: addDays(range.end, -1) });
}

export interface TimelineBar {
  offset: number; // columns before the bar
  span: number;   // columns it covers, at least one
}

function instant(text: string | null | undefined): Date | null {
  const date = text ? new Date(text) : null;
  return date && !Number.isNaN(date.getTime()) ? date : null;
}

// The bar runs from the task's start (else its creation) to its end (else its due date, else a
// day after the start), cut to the range; null when none of it falls inside or it has no date.
export function timelineBar(task: Task, range: TimelineRange): TimelineBar | null {
  const start = instant(task.start_time) ?? instant(task.created_at);
  if (!start) return null;
  const givenEnd = instant(task.end_time) ?? instant(task.due_date) ?? addDays(start, 1);
  const end = givenEnd < start ? start : givenEnd;
  if (end < range.start || start >= range.end) return null;
  const shownStart = start < range.start ? range.start : start;
  const lastMoment = new Date(range.end.getTime() - 1);
  const shownEnd = end > lastMoment ? lastMoment : end;
  return {
    offset: differenceInCalendarDays(shownStart, range.start),
    span: Math.max(1, differenceInCalendarDays(shownEnd, shownStart) + 1),
  };
}

export const kNoFolderGroup = "no-folder";

export interface TimelineGroup {
  key: string;          // the folder's id, or kNoFolderGroup
  name: string;
  color: string | null; // null: the theme's own
  tasks: Task[];
}

// "Sans projet" first, then one group per folder in the folders' order. A task not done and
// not deleted goes to the first of its folders that exists, else to "Sans projet".
export function timelineGroups(tasks: readonly Task[], folders: readonly Folder[], taskFolders: LinkMap): TimelineGroup[] {
  const noFolder: TimelineGroup = { key: kNoFolderGroup, name: "Sans projet", color: null, tasks: [] };
  const byFolder = new Map<string, TimelineGroup>();
  for (const folder of folders) {
    if (!folder.deleted_at) byFolder.set(folder.id, { key: folder.id, name: folder.name, color: folder.color ?? null, tasks: [] });
  }
  for (const task of tasks) {
    if (task.deleted_at || task.status === "done") continue;
    const folderId = (taskFolders[task.id] ?? []).find((id) => byFolder.has(id));
    (folderId ? byFolder.get(folderId)! : noFolder).tasks.push(task);
  }
  return [noFolder, ...byFolder.values()];
}

// Folder groups are open unless toggled; "Sans projet" is closed unless toggled.
export function isGroupOpen(group: TimelineGroup, toggled: ReadonlySet<string>): boolean {
  return (group.key !== kNoFolderGroup) !== toggled.has(group.key);
}

export type TimelineRow =
  | { kind: "group"; group: TimelineGroup; open: boolean }
  | { kind: "task"; task: Task; group: TimelineGroup }
  | { kind: "empty"; group: TimelineGroup };

// The rows in order: each group's heading, then, when open, its tasks or the "empty" row.
export function timelineRows(groups: readonly TimelineGroup[], toggled: ReadonlySet<string>): TimelineRow[] {
  const rows: TimelineRow[] = [];
  for (const group of groups) {
    const open = isGroupOpen(group, toggled);
    rows.push({ kind: "group", group, open });
    if (!open) continue;
    if (group.tasks.length === 0) rows.push({ kind: "empty", group });
    for (const task of group.tasks) rows.push({ kind: "task", task, group });
  }
  return rows;
}
