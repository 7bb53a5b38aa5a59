import { describe, expect, it } from "vitest";
import type { Task } from "../../../stores/record-types";
import {
  activeFilterCount, filterKanbanTasks, nextAiFilter, noKanbanFilters, tagWordsOf, toggledValue, type KanbanFilters,
} from "./kanban-filters";

const now = Date.parse("2026-03-10T12:00:00Z");
const task = (id: string, extra: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", ...extra });

const tasks: Task[] = [
  task("report", { title: "Rapport Annuel", priority: "high", tags: ["travail", "urgent"], ai_generated: true }),
  task("call", { description: "Appeler le CLIENT", priority: "low", due_date: "2026-03-09T08:00:00Z", ai_generated: false }),
  task("late-done", { status: "done", due_date: "2026-03-01T08:00:00Z", tags: ["maison"], ai_generated: false }),
  task("later", { due_date: "2026-03-11T08:00:00Z", tags: ["travail"] }),
  task("unreadable-due", { due_date: "bientôt", priority: "high" }),
];
const ids = (list: Task[]) => list.map((t) => t.id);

describe("kanban filters", () => {
  it.each<[string, Partial<KanbanFilters>, string[]]>([
    ["search in the title or the description, any case", { search: "client" }, ["call"]],
    ["search is not trimmed: a space is text like any other", { search: "t a" }, ["report"]],
    ["ticked priorities", { priorities: ["high", "low"] }, ["report", "call", "unreadable-due"]],
    ["AI only", { ai: true }, ["report"]],
    ["not AI: only tasks marked false, not those without the mark", { ai: false }, ["call", "late-done"]],
    ["overdue: a past due date on a task that is not done", { overdue: true }, ["call"]],
    ["a task passes when it carries any ticked tag", { tags: ["urgent", "maison"] }, ["report", "late-done"]],
    ["every filter must pass", { priorities: ["high"], tags: ["travail"], search: "rapport" }, ["report"]],
    ["nothing matches", { search: "zzz" }, []],
  ])("%s", (_, filters, expected) => {
    expect(ids(filterKanbanTasks(tasks, { ...noKanbanFilters, ...filters }, now))).toEqual(expected);
  });

  it("with no filter the list itself comes back, so derived lists stay the same", () => {
    expect(filterKanbanTasks(tasks, noKanbanFilters, now)).toBe(tasks);
  });

  it("counts one per search, ticked priority, ticked tag, AI and overdue", () => {
    expect(activeFilterCount(noKanbanFilters)).toBe(0);
    expect(activeFilterCount({ search: "x", priorities: ["low", "high"], ai: false, overdue: true, tags: ["a", "b", "c"] })).toBe(8);
  });

  it("three clicks on the AI box come back to no filter and the same count", () => {
    const start: KanbanFilters = { ...noKanbanFilters, priorities: ["low"] };
    const seen: [KanbanFilters["ai"], number][] = [];
    let filters = start;
    for (let click = 0; click < 3; ++click) {
      filters = { ...filters, ai: nextAiFilter(filters.ai) };
      seen.push([filters.ai, activeFilterCount(filters)]);
    }
    expect(seen).toEqual([[true, 2], [false, 2], [null, 1]]);
    expect(activeFilterCount(filters)).toBe(activeFilterCount(start));
  });

  it("a tick toggles a value in or out of its list", () => {
    expect(toggledValue(["a"], "b")).toEqual(["a", "b"]);
    expect(toggledValue(["a", "b"], "a")).toEqual(["b"]);
  });

  it("offers each tag word once, in ascending order", () => {
    expect(tagWordsOf(tasks)).toEqual(["maison", "travail", "urgent"]);
    expect(tagWordsOf([task("none")])).toEqual([]);
  });
});
