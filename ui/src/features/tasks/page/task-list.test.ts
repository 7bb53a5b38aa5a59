import { describe, expect, it } from "vitest";
import type { LinkMap, Task } from "../../../stores/record-types";
import { initialFilters, isFiltering, noRange, shortcutRange, visibleTasks, type RangeShortcut, type TaskFilters } from "./task-list";

// Local times, so the cases hold in any time zone.
const local = (y: number, m: number, d: number, h = 0, min = 0, s = 0, ms = 0) => new Date(y, m - 1, d, h, min, s, ms);
const iso = (date: Date) => date.toISOString();

let clock = Date.UTC(2026, 2, 31);
// Each task is older than the one before, so the newest-first order is the fixture's order.
const task = (id: string, fields: Partial<Task> = {}): Task => {
  clock -= 60_000;
  return { id, title: id, status: "todo", priority: "medium", updated_at: new Date(clock).toISOString(), ...fields };
};

const tasks: Task[] = [
  task("due-last-evening", { title: "Préparer la réunion", priority: "high", due_date: iso(local(2026, 3, 31, 23, 30)) }),
  task("in-progress", { status: "in-progress", description: "Appeler le client\navant la RÉUNION", due_date: iso(local(2026, 3, 15, 9)) }),
  task("done-undated", { title: "Rapport", status: "done", priority: "low" }),
  task("due-next-month", { priority: "low", due_date: iso(local(2026, 4, 1)) }),
  task("deleted", { title: "Réunion supprimée", priority: "high", deleted_at: "2026-03-02T10:00:00Z" }),
  task("due-before", { status: "in-progress", priority: "high", due_date: iso(local(2026, 2, 28, 23, 59, 59, 999)) }),
];

const folders: LinkMap = { "due-last-evening": ["work"], "done-undated": ["home", "work"], "deleted": ["work"] };
const ids = (list: Task[]) => list.map((t) => t.id);
const march = { from: local(2026, 3, 1), to: local(2026, 3, 31) };

describe("visibleTasks filters", () => {
  it.each<[string, Partial<TaskFilters>, string[]]>([
    ["the first view hides done tasks but keeps to-do and in-progress ones", {},
      ["due-last-evening", "in-progress", "due-next-month", "due-before"]],
    ["all statuses, never a soft-deleted task", { status: "all" },
      ["due-last-evening", "in-progress", "done-undated", "due-next-month", "due-before"]],
    ["one status", { status: "in-progress" }, ["in-progress", "due-before"]],
    ["done only", { status: "done" }, ["done-undated"]],
    ["one priority", { status: "all", priority: "high" }, ["due-last-evening", "due-before"]],
    ["a range keeps 23:30 on its last day and drops undated tasks and the days around it", { status: "all", range: march },
      ["due-last-evening", "in-progress"]],
    ["a start day alone", { status: "all", range: { from: local(2026, 3, 15), to: null } },
      ["due-last-evening", "in-progress", "due-next-month"]],
    ["an end day alone still drops undated tasks", { status: "all", range: { from: null, to: local(2026, 3, 15) } },
      ["in-progress", "due-before"]],
    ["search in capitals finds title and description in any case", { status: "all", search: "RÉUNION" },
      ["due-last-evening", "in-progress"]],
    ["blank search filters nothing", { status: "all", search: "   " },
      ["due-last-evening", "in-progress", "done-undated", "due-next-month", "due-before"]],
    ["search is not trimmed once it has text", { status: "all", search: "rapport " }, []],
    ["folder keeps the tasks filed there", { status: "all", folderId: "work" }, ["due-last-evening", "done-undated"]],
    ["filters combine", { status: "not-done", priority: "high", range: march, search: "réu" }, ["due-last-evening"]],
  ])("%s", (_, changes, expected) => {
    expect(ids(visibleTasks(tasks, folders, { ...initialFilters, ...changes }))).toEqual(expected);
  });

  it("sees a task's new title once the store replaces its record", () => {
    const before = [task("t", { title: "Ancien titre" })];
    expect(ids(visibleTasks(before, {}, { ...initialFilters, search: "ancien" }))).toEqual(["t"]);
    const after = [{ ...before[0], title: "Nouveau titre" }];
    expect(ids(visibleTasks(after, {}, { ...initialFilters, search: "ancien" }))).toEqual([]);
    expect(ids(visibleTasks(after, {}, { ...initialFilters, search: "nouveau" }))).toEqual(["t"]);
  });
});

describe("visibleTasks order", () => {
  const mixed: Task[] = [
    task("done-high", { status: "done", priority: "high", updated_at: "2026-03-05T10:00:00.000Z" }),
    task("todo-low", { status: "todo", priority: "low", updated_at: "2026-03-09T10:00:00.000Z" }),
    task("progress-medium", { status: "in-progress", priority: "medium", updated_at: "2026-03-01T10:00:00.000Z" }),
    task("todo-high", { status: "todo", priority: "high", updated_at: "2026-03-09T10:00:00+00:00" }),
    task("never-changed", { status: "in-progress", priority: "low", updated_at: undefined }),
  ];

  it.each<[TaskFilters["sort"], string[]]>([
    ["status", ["todo-low", "todo-high", "progress-medium", "never-changed", "done-high"]],
    ["priority", ["done-high", "todo-high", "progress-medium", "todo-low", "never-changed"]],
    ["date", ["todo-low", "todo-high", "done-high", "progress-medium", "never-changed"]],
  ])("by %s, equal keys in the store's order", (sort, expected) => {
    expect(ids(visibleTasks(mixed, {}, { ...initialFilters, status: "all", sort }))).toEqual(expected);
  });

  it("leaves the store's list as it was", () => {
    const copy = [...mixed];
    visibleTasks(mixed, {}, { ...initialFilters, status: "all", sort: "status" });
    expect(mixed).toEqual(copy);
  });
});

describe("shortcutRange", () => {
  it.each<[string, RangeShortcut, Date, Date, Date]>([
    ["today, whatever the hour", "today", local(2026, 3, 11, 15, 42), local(2026, 3, 11), local(2026, 3, 11)],
    ["this week on a Sunday runs from the Monday six days earlier", "week", local(2026, 3, 15, 22), local(2026, 3, 9), local(2026, 3, 15)],
    ["this week on a Monday", "week", local(2026, 3, 9, 0, 5), local(2026, 3, 9), local(2026, 3, 15)],
    ["this week across a month end", "week", local(2026, 4, 1), local(2026, 3, 30), local(2026, 4, 5)],
    ["this month in February", "month", local(2026, 2, 10), local(2026, 2, 1), local(2026, 2, 28)],
    ["this month on its last day", "month", local(2026, 12, 31, 23, 59), local(2026, 12, 1), local(2026, 12, 31)],
  ])("%s", (_, shortcut, now, from, to) => {
    expect(shortcutRange(shortcut, now)).toEqual({ from, to });
  });

  it("a week's range keeps a task due on its Sunday evening", () => {
    const sunday = task("sunday", { due_date: iso(local(2026, 3, 15, 23, 30)) });
    const range = shortcutRange("week", local(2026, 3, 15, 8));
    expect(ids(visibleTasks([sunday], {}, { ...initialFilters, range }))).toEqual(["sunday"]);
  });
});

describe("isFiltering", () => {
  it.each<[string, Partial<TaskFilters>, boolean]>([
    ["the first view (not done)", {}, true],
    ["all statuses and nothing else", { status: "all" }, false],
    ["a folder does not count", { status: "all", folderId: "work" }, false],
    ["search text", { status: "all", search: "x" }, true],
    ["a priority", { status: "all", priority: "low" }, true],
    ["an end day alone", { status: "all", range: { ...noRange, to: local(2026, 3, 1) } }, true],
  ])("%s", (_, changes, expected) => {
    expect(isFiltering({ ...initialFilters, ...changes })).toBe(expected);
  });
});
