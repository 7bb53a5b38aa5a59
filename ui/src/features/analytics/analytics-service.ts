// The analytics of the user's tasks, computed on the machine from the task records that are not
// deleted: productivity figures, daily activity, figures by priority, AI-generated against
// manual tasks, completion streaks and advice messages. Every operation takes the list and, where
// "today" matters, the moment to count from. Days are local calendar days; percentages are
// whole and 0 when there is nothing to divide by. Each operation is one pass over the list.
import { format, subDays } from "date-fns";
import { fr } from "date-fns/locale";
import type { Task, TaskPriority } from "../../stores/record-types";
import { sharePercent } from "../boards/page/metrics-format";
import { analysedTasks, dayKey, localDayNumber, localMidnight, type AnalysedTask } from "./analysed-tasks";
import { insightsFor } from "./insights";

const kHourMs = 3_600_000;

export interface ProductivityMetrics {
  totalTasks: number;
  completedTasks: number;
  inProgressTasks: number;
  completionRate: number;          // whole percent
  averageCompletionTime: number;   // hours, one decimal
  tasksCreatedToday: number;
  tasksCompletedToday: number;
  currentStreak: number;           // days
  longestStreak: number;
}

export interface Streaks {
  currentStreak: number;
  longestStreak: number;
}

export interface DailyStat {
  day: string;          // "2025-06-20"
  date: string;         // "20 juin"
  created: number;
  completed: number;
}

export interface PriorityStat {
  priority: TaskPriority;
  count: number;
  completed: number;
  completionRate: number;
}

export interface AIUsageStats {
  totalAITasks: number;
  aiTasksCompleted: number;
  manualTasks: number;
  manualTasksCompleted: number;
  aiCompletionRate: number;
  manualCompletionRate: number;
}

export interface AnalyticsReport {
  metrics: ProductivityMetrics;
  dailyStats: DailyStat[];
  priorities: PriorityStat[];
  aiUsage: AIUsageStats;
  insights: string[];
}

export const kPriorities: readonly TaskPriority[] = ["low", "medium", "high"];

const isDone = (task: AnalysedTask) => task.status === "done";

export function getProductivityMetrics(tasks: readonly Task[], now: Date): ProductivityMetrics {
  const today = localDayNumber(now.getTime());
  let completedTasks = 0;
  let inProgressTasks = 0;
  let tasksCreatedToday = 0;
  let tasksCompletedToday = 0;
  let timedTasks = 0;
  let totalHours = 0;
  const rows = analysedTasks(tasks);
  for (const task of rows) {
    if (task.createdDay === today) tasksCreatedToday += 1;
    if (task.status === "in-progress") inProgressTasks += 1;
    if (!isDone(task)) continue;
    completedTasks += 1;
    if (task.completedDay === today) tasksCompletedToday += 1;
    const spent = task.completed - task.created;
    if (!Number.isNaN(spent)) {
      timedTasks += 1;
      totalHours += spent / kHourMs;
    }
  }
  return {
    totalTasks: rows.length,
    completedTasks,
    inProgressTasks,
    completionRate: sharePercent(completedTasks, rows.length),
    averageCompletionTime: timedTasks > 0 ? Math.round((totalHours / timedTasks) * 10) / 10 : 0,
    tasksCreatedToday,
    tasksCompletedToday,
    ...calculateStreaks(tasks, now),
  };
}

// The days on which done tasks were completed, in a row: the current streak is the run ending
// today or, when nothing was completed today, the run ending yesterday (else 0).
export function calculateStreaks(tasks: readonly Task[], now: Date): Streaks {
  const completionDays = new Set<number>();
  for (const task of analysedTasks(tasks)) {
    if (isDone(task) && !Number.isNaN(task.completedDay)) completionDays.add(task.completedDay);
  }
  const today = localDayNumber(now.getTime());
  let currentStreak = 0;
  let longestStreak = 0;
  let run = 0;
  let previous = Number.NaN;
  for (const day of [...completionDays].sort((a, b) => a - b)) {
    if (day === previous + 1) {
      run += 1;
    } else {
      longestStreak = Math.max(longestStreak, run);
      run = 1;
    }
    if (day === today || day === today - 1) currentStreak = run;
    previous = day;
  }
  return { currentStreak, longestStreak: Math.max(longestStreak, run) };
}

// One entry per day from `days` - 1 days ago to today, oldest first. A creation or completion
// counts when it happened at or after the same clock time `days` days ago and on one of those
// days; completions count whatever the task's status is now.
export function getDailyStats(tasks: readonly Task[], now: Date, days = 30): DailyStat[] {
  const firstDay = localDayNumber(now.getTime()) - days + 1;
  const since = subDays(now, days).getTime();
  const entries: DailyStat[] = Array.from({ length: days }, (_, index) => ({
    day: dayKey(firstDay + index),
    date: format(localMidnight(firstDay + index), "dd MMM", { locale: fr }),
    created: 0,
    completed: 0,
  }));
  for (const task of analysedTasks(tasks)) {
    if (task.created >= since) {
      const entry = entries[task.createdDay - firstDay];
      if (entry) entry.created += 1;
    }
    if (task.completed >= since) {
      const entry = entries[task.completedDay - firstDay];
      if (entry) entry.completed += 1;
    }
  }
  return entries;
}

export function getPriorityDistribution(tasks: readonly Task[]): PriorityStat[] {
  const stats = new Map(kPriorities.map((priority) => [priority, { priority, count: 0, completed: 0, completionRate: 0 }]));
  for (const task of analysedTasks(tasks)) {
    const stat = stats.get(task.priority);
    if (!stat) continue;
    stat.count += 1;
    if (isDone(task)) stat.completed += 1;
  }
  return [...stats.values()].map((stat) => ({ ...stat, completionRate: sharePercent(stat.completed, stat.count) }));
}

export function getAIUsageStats(tasks: readonly Task[]): AIUsageStats {
  let totalAITasks = 0;
  let aiTasksCompleted = 0;
  let manualTasks = 0;
  let manualTasksCompleted = 0;
  for (const task of analysedTasks(tasks)) {
    if (task.aiGenerated) {
      totalAITasks += 1;
      if (isDone(task)) aiTasksCompleted += 1;
    } else {
      manualTasks += 1;
      if (isDone(task)) manualTasksCompleted += 1;
    }
  }
  return {
    totalAITasks,
    aiTasksCompleted,
    manualTasks,
    manualTasksCompleted,
    aiCompletionRate: sharePercent(aiTasksCompleted, totalAITasks),
    manualCompletionRate: sharePercent(manualTasksCompleted, manualTasks),
  };
}

export function getInsights(tasks: readonly Task[], now: Date): string[] {
  return insightsFor(getProductivityMetrics(tasks, now), getPriorityDistribution(tasks));
}

// Everything the analytics page shows, over the last 30 days for the activity.
export function buildAnalyticsReport(tasks: readonly Task[], now: Date): AnalyticsReport {
  const metrics = getProductivityMetrics(tasks, now);
  const priorities = getPriorityDistribution(tasks);
  return {
    metrics,
    dailyStats: getDailyStats(tasks, now),
    priorities,
    aiUsage: getAIUsageStats(tasks),
    insights: insightsFor(metrics, priorities),
  };
}
