// The figures of the dashboard's cards, computed from the task and note lists each time the page
// draws: active tasks, tasks completed this week, the completion streak, open tasks by priority,
// recent notes, upcoming deadlines and the AI usage. Pure; "now" is always a parameter. Days are
// the machine's local calendar days.
import { addDays, differenceInCalendarDays, format, formatDistance, isSameDay, startOfDay, startOfWeek } from "date-fns";
import type { AiStats } from "../../bridge/methods";
import type { NoteSummary, StoredRecord, Task, TaskPriority } from "../../stores/record-types";
import { visibleNotes } from "../notes/note-text";

const percentOf = (part: number, whole: number) => (whole > 0 ? Math.round((part / whole) * 100) : 0);

function dateOf(isoText: string | null | undefined): Date | null {
  const date = isoText ? new Date(isoText) : null;
  return date && !Number.isNaN(date.getTime()) ? date : null;
}

// The records not soft-deleted.
export function liveRecords<T extends StoredRecord>(records: T[]): T[] {
  return records.filter((record) => !record.deleted_at);
}

export interface ActiveTasks {
  total: number;
  todo: number;
  inProgress: number;
}

export function activeTasks(tasks: Task[]): ActiveTasks {
  const todo = tasks.filter((task) => task.status === "todo").length;
  const inProgress = tasks.filter((task) => task.status === "in-progress").length;
  return { total: todo + inProgress, todo, inProgress };
}

export interface CompletedThisWeek {
  count: number;
  percent: number;   // share of all "done" tasks, rounded; 0 when none is done
}

// Done tasks completed since Monday 00:00 local time of the current week.
export function completedThisWeek(tasks: Task[], now: Date): CompletedThisWeek {
  const weekStart = startOfWeek(now, { weekStartsOn: 1 });
  const done = tasks.filter((task) => task.status === "done");
  const count = done.filter((task) => {
    const completed = dateOf(task.completed_at);
    return completed !== null && completed >= weekStart;
  }).length;
  return { count, percent: percentOf(count, done.length) };
}

// The number of consecutive days, ending today, on which a task was completed. A completion
// counts on its local calendar day; the newest day must be today, the next yesterday, and so on.
export function completionStreak(tasks: Task[], now: Date): number {
  const days = new Map<string, Date>();
  for (const task of tasks) {
    const completed = task.status === "done" ? dateOf(task.completed_at) : null;
    if (completed) days.set(format(completed, "yyyy-MM-dd"), startOfDay(completed));
  }
  const newestFirst = [...days.values()].sort((a, b) => b.getTime() - a.getTime());
  const today = startOfDay(now);
  let streak = 0;
  while (streak < newestFirst.length && differenceInCalendarDays(today, newestFirst[streak]) === streak) streak++;
  return streak;
}

export function streakMessage(days: number): string {
  if (days === 0) return "Start your streak!";
  if (days === 1) return "Great start!";
  if (days < 7) return "Keep it up!";
  if (days < 30) return "On fire!";
  return "Unstoppable!";
}

// The small bars under the streak (one a day, at most seven) and the days beyond them.
export function streakBars(days: number): { bars: number; more: number } {
  return { bars: Math.min(days, 7), more: Math.max(days - 7, 0) };
}

export interface PriorityShare {
  priority: TaskPriority;
  label: string;
  count: number;
  percent: number;
}

// Open (not "done") tasks by priority, high first, each with its share of the open tasks.
export function priorityShares(tasks: Task[]): { open: number; shares: PriorityShare[] } {
  const open = tasks.filter((task) => task.status !== "done");
  const levels: [TaskPriority, string][] = [["high", "High"], ["medium", "Medium"], ["low", "Low"]];
  const shares = levels.map(([priority, label]) => {
    const count = open.filter((task) => task.priority === priority).length;
    return { priority, label, count, percent: percentOf(count, open.length) };
  });
  return { open: open.length, shares };
}

export interface RecentNote {
  id: string;
  title: string;
  excerpt: string;
}

const kExcerptLength = 50;

// The note's text without the marks "#", "*", "`" and "-", trimmed, cut to 50 characters
// followed by "..." when longer.
export function noteExcerpt(text: string): string {
  const plain = text.replace(/[#*`-]/g, "").trim();
  const characters = Array.from(plain);
  return characters.length > kExcerptLength ? characters.slice(0, kExcerptLength).join("") + "..." : plain;
}

// The three notes changed last.
export function recentNotes(notes: NoteSummary[]): RecentNote[] {
  return visibleNotes(notes, null, "date").slice(0, 3).map((note) => ({
    id: note.id,
    title: note.title?.trim() ? note.title : "Untitled",
    excerpt: noteExcerpt(note.preview ?? ""),
  }));
}

// "overdue": the due time has passed (also earlier today); "soon": due today or tomorrow.
export type DueTone = "overdue" | "soon" | "later";

export interface UpcomingTask {
  id: string;
  title: string;
  when: string;
  tone: DueTone;
}

// How far the due time is: "Today", "Tomorrow", "Overdue (2 days ago)" or "in 3 days".
export function dueLine(due: Date, now: Date): { when: string; tone: DueTone } {
  const passed = due < now;
  const today = isSameDay(due, now);
  const tomorrow = isSameDay(due, addDays(now, 1));
  const distance = formatDistance(due, now, { addSuffix: true });
  const when = today ? "Today" : tomorrow ? "Tomorrow" : passed ? "Overdue (" + distance + ")" : distance;
  return { when, tone: passed ? "overdue" : today || tomorrow ? "soon" : "later" };
}

// The three open tasks with a due date, earliest first.
export function upcomingTasks(tasks: Task[], now: Date): UpcomingTask[] {
  const dated = tasks.flatMap((task) => {
    const due = task.status === "done" ? null : dateOf(task.due_date);
    return due ? [{ task, due }] : [];
  });
  dated.sort((a, b) => a.due.getTime() - b.due.getTime());
  return dated.slice(0, 3).map(({ task, due }) => ({ id: task.id, title: task.title, ...dueLine(due, now) }));
}

export type BudgetState = "healthy" | "warning" | "critical";

export interface AiUsageFigures {
  tokens: string;        // with thousands separators
  cost: string;          // euros, two decimals
  barPercent: number;    // share of the budget, at most 100
  state: BudgetState;
}

export const kNoAiUsage: AiStats = { tokensUsed: 0, cacheHits: 0, rateLimitStats: { dailyUsed: 0, dailyLimit: 20, dailyPercentage: 0 } };

// A thousand tokens cost 0.01 euro; the budget is 100 euros.
export function aiUsageFigures(stats: AiStats): AiUsageFigures {
  const costEuros = stats.tokensUsed / 100_000;
  const budgetShare = costEuros;   // cost ÷ 100 € × 100
  const state = budgetShare < 50 ? "healthy" : budgetShare < 80 ? "warning" : "critical";
  return {
    tokens: stats.tokensUsed.toLocaleString("en-US"),
    cost: costEuros.toFixed(2),
    barPercent: Math.min(budgetShare, 100),
    state,
  };
}
