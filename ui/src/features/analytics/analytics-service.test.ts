process.env.TZ = "Europe/Paris";

import { describe, expect, it } from "vitest";
import type { Task } from "../../stores/record-types";
import {
  buildAnalyticsReport, calculateStreaks, getAIUsageStats, getDailyStats, getInsights, getPriorityDistribution,
  getProductivityMetrics, type PriorityStat, type ProductivityMetrics,
} from "./analytics-service";
import { insightsFor } from "./insights";

const lowRate = "💡 Votre taux de complétion est faible. Essayez de créer des tâches plus petites et réalisables.";
const highRate = "🎉 Excellent taux de complétion ! Vous êtes très productif.";
const startStreak = "🔥 Complétez une tâche aujourd'hui pour démarrer une série !";

// Local Paris times without an offset ("2025-06-20T10:00") are read in the machine's zone.
const local = (text: string) => new Date(text).toISOString();
const now = new Date("2025-06-20T10:00:00");

let nextId = 0;
function task(fields: Partial<Task> = {}): Task {
  nextId += 1;
  return { id: "t" + nextId, title: "Tâche " + nextId, status: "todo", priority: "medium", created_at: local("2025-06-01T09:00"), ...fields };
}
const doneAt = (completedAt: string, fields: Partial<Task> = {}) =>
  task({ status: "done", completed_at: completedAt.endsWith("Z") ? completedAt : local(completedAt), ...fields });

describe("no task at all", () => {
  it("gives zero figures and the low-rate and start-a-streak messages", () => {
    expect(getProductivityMetrics([], now)).toEqual({
      totalTasks: 0, completedTasks: 0, inProgressTasks: 0, completionRate: 0, averageCompletionTime: 0,
      tasksCreatedToday: 0, tasksCompletedToday: 0, currentStreak: 0, longestStreak: 0,
    });
    expect(getInsights([], now)).toEqual([lowRate, startStreak]);
    expect(getAIUsageStats([])).toMatchObject({ aiCompletionRate: 0, manualCompletionRate: 0 });
    expect(getPriorityDistribution([]).map((stat) => [stat.priority, stat.count, stat.completionRate]))
      .toEqual([["low", 0, 0], ["medium", 0, 0], ["high", 0, 0]]);
  });
});

describe("calculateStreaks counts local calendar days", () => {
  it.each([
    ["today, yesterday and three days ago", "2025-06-20T10:00", ["2025-06-20T08:00", "2025-06-19T12:00", "2025-06-17T12:00"], 2, 2],
    ["yesterday and the day before", "2025-06-20T10:00", ["2025-06-19T23:00", "2025-06-18T00:30"], 2, 2],
    ["1, 2, 3 and 10 of the month, today the 20th", "2025-06-20T10:00",
      ["2025-06-01T10:00", "2025-06-02T10:00", "2025-06-03T10:00", "2025-06-10T10:00"], 0, 3],
    ["23:30 UTC is the next local day, which joins the run", "2025-06-20T10:00",
      ["2025-06-17T23:30:00Z", "2025-06-19T10:00"], 2, 2],
    ["21:30 UTC is still the same local day", "2025-06-20T10:00", ["2025-06-18T21:30:00Z"], 0, 1],
    ["across the 23-hour day of the last Sunday of March", "2025-03-31T00:30",
      ["2025-03-29T23:50", "2025-03-30T00:10", "2025-03-30T23:50", "2025-03-31T00:10"], 3, 3],
    ["across the 25-hour day of the last Sunday of October", "2025-10-27T23:30",
      ["2025-10-25T00:10", "2025-10-26T23:50", "2025-10-27T00:10"], 3, 3],
    ["several tasks on one day count once", "2025-06-20T10:00", ["2025-06-20T08:00", "2025-06-20T09:00"], 1, 1],
  ])("%s", (_, today, completions, current, longest) => {
    const tasks = completions.map((when) => doneAt(when));
    expect(calculateStreaks(tasks, new Date(today))).toEqual({ currentStreak: current, longestStreak: longest });
  });

  it("reads only done tasks that have a completion time", () => {
    const tasks = [
      task({ status: "todo", completed_at: local("2025-06-20T08:00") }),
      task({ status: "done", completed_at: null }),
      doneAt("2025-06-19T08:00", { deleted_at: local("2025-06-19T09:00") }),
    ];
    expect(calculateStreaks(tasks, now)).toEqual({ currentStreak: 0, longestStreak: 0 });
  });
});

describe("getProductivityMetrics", () => {
  it("counts the rate, the mean time to complete and today's local day", () => {
    const tasks = [
      doneAt("2025-06-19T23:30:00Z", { created_at: local("2025-06-19T20:00") }),   // 01:30 today, after 5.5 h
      doneAt("2025-06-19T21:59:00Z", { created_at: local("2025-06-19T20:00") }),   // 23:59 yesterday, after 3.98 h
      task({ status: "in-progress", created_at: local("2025-06-20T00:00") }),
      task({ created_at: local("2025-06-20T23:59:59.999") }),
      task({ created_at: local("2025-06-19T23:59:59.999") }),
      task({ created_at: local("2025-06-19T10:00"), deleted_at: local("2025-06-19T11:00") }),
    ];
    expect(getProductivityMetrics(tasks, now)).toEqual({
      totalTasks: 5, completedTasks: 2, inProgressTasks: 1, completionRate: 40, averageCompletionTime: 4.7,
      tasksCreatedToday: 2, tasksCompletedToday: 1, currentStreak: 2, longestStreak: 2,
    });
  });

  it("leaves a task moved back to todo out of the rates, but not out of the daily completions", () => {
    const reopened = task({ status: "todo", completed_at: local("2025-06-20T08:00") });
    const metrics = getProductivityMetrics([reopened], now);
    expect(metrics).toMatchObject({ completedTasks: 0, completionRate: 0, tasksCompletedToday: 0, currentStreak: 0 });
    expect(getDailyStats([reopened], now).at(-1)).toMatchObject({ day: "2025-06-20", completed: 1 });
  });
});

describe("getDailyStats", () => {
  it("makes one entry a day, oldest first, labelled in French", () => {
    const stats = getDailyStats([], now);
    expect(stats).toHaveLength(30);
    expect([stats[0].day, stats[0].date, stats[29].day, stats[29].date]).toEqual(["2025-05-22", "22 mai", "2025-06-20", "20 juin"]);
    expect(getDailyStats([], new Date("2025-04-10T10:00"), 15).map((entry) => entry.date).slice(2, 5))
      .toEqual(["29 mars", "30 mars", "31 mars"]);
  });

  it.each([
    ["29 days ago, at an earlier clock time", "2025-05-22T08:00", "2025-05-22"],
    ["29 days ago, just after midnight", "2025-05-22T00:01", "2025-05-22"],
    ["today, late in the evening", "2025-06-20T23:30", "2025-06-20"],
    ["30 days ago, at an earlier clock time", "2025-05-21T09:00", null],
    ["30 days ago, at a later clock time", "2025-05-21T11:00", null],
    ["tomorrow", "2025-06-21T00:10", null],
  ])("a task created and completed %s", (_, when, countedOn) => {
    const stats = getDailyStats([doneAt(when, { created_at: local(when) })], now);
    const counted = stats.filter((entry) => entry.created > 0 || entry.completed > 0);
    expect(counted.map((entry) => [entry.day, entry.created, entry.completed])).toEqual(countedOn ? [[countedOn, 1, 1]] : []);
  });
});

describe("figures by priority and by origin", () => {
  const tasks = [
    task({ priority: "high", status: "done", ai_generated: true }),
    task({ priority: "high", ai_generated: true }),
    task({ priority: "high" }),
    task({ priority: "low", status: "done" }),
    task({ priority: "low", status: "done", deleted_at: local("2025-06-19T10:00") }),
  ];

  it("gives low, medium, high with their rounded rates", () => {
    expect(getPriorityDistribution(tasks)).toEqual([
      { priority: "low", count: 1, completed: 1, completionRate: 100 },
      { priority: "medium", count: 0, completed: 0, completionRate: 0 },
      { priority: "high", count: 3, completed: 1, completionRate: 33 },
    ]);
  });

  it("separates AI-generated tasks from the others", () => {
    expect(getAIUsageStats(tasks)).toEqual({
      totalAITasks: 2, aiTasksCompleted: 1, manualTasks: 2, manualTasksCompleted: 1, aiCompletionRate: 50, manualCompletionRate: 50,
    });
  });

  it("builds the whole report from one list", () => {
    const report = buildAnalyticsReport(tasks, now);
    expect(report.metrics.totalTasks).toBe(4);
    expect(report.dailyStats).toHaveLength(30);
    expect(report.insights).toContain("⚠️ Vos tâches haute priorité ne sont pas complétées. Concentrez-vous sur celles-ci en premier.");
  });
});

describe("insights", () => {
  const quiet: ProductivityMetrics = {
    totalTasks: 10, completedTasks: 6, inProgressTasks: 5, completionRate: 60, averageCompletionTime: 72,
    tasksCreatedToday: 0, tasksCompletedToday: 0, currentStreak: 3, longestStreak: 3,
  };
  const high = (count: number, completionRate: number): PriorityStat[] => [{ priority: "high", count, completed: 0, completionRate }];

  it.each([
    ["a 50 % rate and a 1-day streak say nothing", { completionRate: 50, currentStreak: 1 }, []],
    ["80 % and 6 days say nothing", { completionRate: 80, currentStreak: 6 }, []],
    ["49 %", { completionRate: 49 }, [lowRate]],
    ["81 %", { completionRate: 81 }, [highRate]],
    ["no streak", { currentStreak: 0 }, [startStreak]],
    ["a 7-day streak", { currentStreak: 7 }, ["🔥 Série de 7 jours ! Continuez comme ça !"]],
    ["more than 3 days to complete", { averageCompletionTime: 72.1 }, ["⏰ Vos tâches prennent en moyenne plus de 3 jours. Décomposez-les en sous-tâches."]],
    ["six tasks in progress", { inProgressTasks: 6 },
      ["📋 Vous avez beaucoup de tâches en cours. Finissez-en quelques-unes avant d'en commencer de nouvelles."]],
  ])("%s", (_, changes, expected) => {
    expect(insightsFor({ ...quiet, ...changes }, [])).toEqual(expected);
  });

  it("warns about high-priority tasks only when there are some, done under half", () => {
    const warning = "⚠️ Vos tâches haute priorité ne sont pas complétées. Concentrez-vous sur celles-ci en premier.";
    expect(insightsFor(quiet, high(0, 0))).toEqual([]);
    expect(insightsFor(quiet, high(4, 50))).toEqual([]);
    expect(insightsFor(quiet, high(4, 25))).toEqual([warning]);
  });

  it("keeps the order of the groups", () => {
    const all = insightsFor({ ...quiet, completionRate: 90, currentStreak: 9, averageCompletionTime: 100, inProgressTasks: 8 }, high(2, 0));
    expect(all.map((message) => [...message][0])).toEqual(["🎉", "🔥", "⚠", "⏰", "📋"]);
  });
});
