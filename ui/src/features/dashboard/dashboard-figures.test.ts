process.env.TZ = "Europe/Paris";

import { describe, expect, it } from "vitest";
import type { NoteSummary, Task } from "../../stores/record-types";
import {
  activeTasks, aiUsageFigures, completedThisWeek, completionStreak, dueLine, noteExcerpt, priorityShares,
  recentNotes, streakBars, streakMessage, upcomingTasks,
} from "./dashboard-figures";

let counter = 0;
const task = (fields: Partial<Task>): Task =>
  ({ id: "t" + ++counter, title: "Tâche", status: "todo", priority: "medium", ...fields });
const doneAt = (completed_at: string) => task({ status: "done", completed_at });

// Local times below have no offset: they are Paris times.
describe("completionStreak", () => {
  it.each([
    ["today, yesterday and three days ago", "2025-06-11T10:00:00", ["2025-06-11T08:00:00", "2025-06-10T08:00:00", "2025-06-08T08:00:00"], 2],
    ["only yesterday and the day before", "2025-06-11T10:00:00", ["2025-06-10T08:00:00", "2025-06-09T08:00:00"], 0],
    ["two completions on one day", "2025-06-11T10:00:00", ["2025-06-11T08:00:00", "2025-06-11T09:00:00", "2025-06-10T20:00:00"], 2],
    ["nothing completed", "2025-06-11T10:00:00", [], 0],
    // 23:30 UTC on the 10th is 01:30 on the 11th in Paris: it counts for today, not yesterday.
    ["late UTC evening is the next local day", "2025-06-11T10:00:00", ["2025-06-10T23:30:00Z"], 1],
    ["00:30 Paris today and yesterday", "2025-06-11T10:00:00", ["2025-06-10T22:30:00Z", "2025-06-10T12:00:00"], 2],
    // The clocks go forward on Sunday 30 March (a 23-hour day).
    ["across the spring change", "2025-04-01T09:00:00", ["2025-03-29T12:00:00", "2025-03-30T23:30:00", "2025-03-31T00:10:00", "2025-04-01T08:00:00"], 4],
    // They go back on Sunday 26 October (a 25-hour day).
    ["across the autumn change", "2025-10-27T09:00:00", ["2025-10-25T23:59:00", "2025-10-26T02:30:00", "2025-10-26T23:30:00Z"], 3],
  ])("%s", (_, now, completions, streak) => {
    expect(completionStreak(completions.map(doneAt), new Date(now))).toBe(streak);
  });

  it("ignores tasks no longer done and done tasks without a completion time", () => {
    const tasks = [task({ status: "todo", completed_at: "2025-06-11T08:00:00" }), task({ status: "done" })];
    expect(completionStreak(tasks, new Date("2025-06-11T10:00:00"))).toBe(0);
  });
});

describe("streak texts", () => {
  it.each([
    [0, "Start your streak!", 0, 0],
    [1, "Great start!", 1, 0],
    [2, "Keep it up!", 2, 0],
    [6, "Keep it up!", 6, 0],
    [7, "On fire!", 7, 0],
    [29, "On fire!", 7, 22],
    [30, "Unstoppable!", 7, 23],
  ])("%d days", (days, message, bars, more) => {
    expect(streakMessage(days)).toBe(message);
    expect(streakBars(days)).toEqual({ bars, more });
  });
});

describe("completedThisWeek", () => {
  it("counts completions since Monday 00:00 against all done tasks", () => {
    const thisWeek = ["2025-06-09T00:00:00", "2025-06-10T09:00:00", "2025-06-11T09:00:00", "2025-06-11T09:30:00"];
    const before = ["2025-06-08T23:59:00", "2025-06-01T09:00:00", "2025-05-20T09:00:00", "2025-05-01T09:00:00", "2025-04-01T09:00:00", "2025-03-01T09:00:00"];
    const tasks = [...thisWeek, ...before].map(doneAt);
    expect(completedThisWeek([...tasks, task({ status: "todo" })], new Date("2025-06-11T10:00:00"))).toEqual({ count: 4, percent: 40 });
  });

  it("on a Sunday the week began six days before", () => {
    const tasks = ["2025-06-09T08:00:00", "2025-06-08T20:00:00"].map(doneAt);
    expect(completedThisWeek(tasks, new Date("2025-06-15T22:00:00"))).toEqual({ count: 1, percent: 50 });
  });

  it("shows 0 % with no done task", () => {
    expect(completedThisWeek([task({})], new Date("2025-06-11T10:00:00"))).toEqual({ count: 0, percent: 0 });
  });
});

describe("task counts", () => {
  const tasks = [
    task({ status: "todo", priority: "high" }),
    task({ status: "in-progress", priority: "high" }),
    task({ status: "todo", priority: "low" }),
    task({ status: "done", priority: "high" }),
  ];

  it("counts active tasks by status", () => {
    expect(activeTasks(tasks)).toEqual({ total: 3, todo: 2, inProgress: 1 });
  });

  it("shares open tasks by priority, rounded", () => {
    const { open, shares } = priorityShares(tasks);
    expect(open).toBe(3);
    expect(shares.map((s) => [s.label, s.count, s.percent])).toEqual([["High", 2, 67], ["Medium", 0, 0], ["Low", 1, 33]]);
  });
});

describe("notes", () => {
  it.each([
    ["# Réunion **importante** - suivi `code`", "Réunion importante  suivi code"],
    ["   ", ""],
    ["a".repeat(50), "a".repeat(50)],
    ["b".repeat(51), "b".repeat(50) + "..."],
    ["## " + "é".repeat(60), "é".repeat(50) + "..."],
  ])("excerpt of %j", (text, excerpt) => {
    expect(noteExcerpt(text)).toBe(excerpt);
  });

  it("lists the three notes changed last, untitled ones named so", () => {
    const note = (id: string, updated_at: string, title = id, deleted_at?: string): NoteSummary =>
      ({ id, title, updated_at, deleted_at, preview: "*" + id + "*", content_length: 1 });
    const notes = [
      note("old", "2025-06-01T10:00:00Z"), note("new", "2025-06-10T10:00:00Z", " "),
      note("mid", "2025-06-05T10:00:00Z"), note("gone", "2025-06-11T10:00:00Z", "gone", "2025-06-11T10:00:00Z"),
      note("older", "2025-05-01T10:00:00Z"),
    ];
    expect(recentNotes(notes)).toEqual([
      { id: "new", title: "Untitled", excerpt: "new" },
      { id: "mid", title: "mid", excerpt: "mid" },
      { id: "old", title: "old", excerpt: "old" },
    ]);
  });
});

describe("upcoming deadlines", () => {
  const now = new Date("2025-06-11T10:00:00");

  it.each([
    ["earlier today", "2025-06-11T00:00:00", "Today", "overdue"],
    ["later today", "2025-06-11T18:00:00", "Today", "soon"],
    ["tomorrow", "2025-06-12T00:00:00", "Tomorrow", "soon"],
    ["in three days", "2025-06-14T10:00:00", "in 3 days", "later"],
    ["two days ago", "2025-06-09T10:00:00", "Overdue (2 days ago)", "overdue"],
  ])("%s", (_, due, when, tone) => {
    expect(dueLine(new Date(due), now)).toEqual({ when, tone });
  });

  it("keeps the three earliest open tasks with a due date", () => {
    const tasks = [
      task({ id: "late", due_date: "2025-06-20T00:00:00Z" }),
      task({ id: "none" }),
      task({ id: "done", status: "done", due_date: "2025-06-01T00:00:00Z" }),
      task({ id: "first", due_date: "2025-06-02T00:00:00+02:00" }),
      task({ id: "second", due_date: "2025-06-12T00:00:00Z" }),
      task({ id: "third", due_date: "2025-06-15T00:00:00Z" }),
    ];
    expect(upcomingTasks(tasks, now).map((t) => t.id)).toEqual(["first", "second", "third"]);
  });
});

describe("aiUsageFigures", () => {
  it.each([
    [0, "0", "0.00", 0, "healthy"],
    [1_500_000, "1,500,000", "15.00", 15, "healthy"],
    [5_000_000, "5,000,000", "50.00", 50, "warning"],
    [8_000_000, "8,000,000", "80.00", 80, "critical"],
    [12_345_678, "12,345,678", "123.46", 100, "critical"],
  ])("%d tokens", (tokensUsed, tokens, cost, barPercent, state) => {
    const stats = { tokensUsed, cacheHits: 0, rateLimitStats: { dailyUsed: 0, dailyLimit: 20, dailyPercentage: 0 } };
    expect(aiUsageFigures(stats)).toEqual({ tokens, cost, barPercent, state });
  });
});
