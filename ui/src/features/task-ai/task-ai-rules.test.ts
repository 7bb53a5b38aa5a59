import { describe, expect, it } from "vitest";
import type { Task } from "../../stores/record-types";
import { localDay, openTasks, prioritizedRows, prioritizedToast, type RankedTask } from "./prioritization";
import { mergedPrompts, promptsToast } from "./prompt-suggestions";
import { subtaskFields, subtasksToast } from "./subtasks";

const task = (id: string, fields: Partial<Task> = {}): Task => ({ id, title: "Tâche " + id, status: "todo", priority: "medium", ...fields });
const ranked = (id: string, order: number, suggested_priority: RankedTask["suggested_priority"] = "high"): RankedTask =>
  ({ id, order, suggested_priority, explanation: "Ranked #" + order });

describe("mergedPrompts", () => {
  it.each<[string, string[] | undefined, string[], string[]]>([
    ["no saved prompts yet", undefined, ["a", "b"], ["a", "b"]],
    ["saved ones first, then the new ones", ["a"], ["b", "c"], ["a", "b", "c"]],
    ["a prompt already saved is not added twice, in place", ["a", "b"], ["b", "c", "a"], ["a", "b", "c"]],
    ["a repeated new prompt keeps its first place", [], ["c", "d", "c"], ["c", "d"]],
    ["saving the same prompts again changes nothing", ["a", "b"], ["a", "b"], ["a", "b"]],
  ])("%s", (_, saved, added, expected) => {
    expect(mergedPrompts(saved, added)).toEqual(expected);
  });
});

describe("prioritizedRows", () => {
  const tasks = [task("a", { priority: "high" }), task("b"), task("c", { priority: "low" })];

  it("lists the ranked tasks by rank and marks the changed priorities", () => {
    const rows = prioritizedRows(tasks, [ranked("c", 3, "low"), ranked("a", 1, "medium"), ranked("b", 2, "medium")]);
    expect(rows.map((row) => [row.task.id, row.ranked.order, row.changed])).toEqual([["a", 1, true], ["b", 2, false], ["c", 3, false]]);
  });

  it("skips entries naming a task no longer listed, or no known priority", () => {
    const odd = { ...ranked("b", 2), suggested_priority: "urgent" } as unknown as RankedTask;
    const rows = prioritizedRows(tasks, [ranked("gone", 1), odd, ranked("c", 3)]);
    expect(rows.map((row) => row.task.id)).toEqual(["c"]);
  });
});

describe("what prioritisation sends", () => {
  it("ranks only the tasks neither done nor deleted", () => {
    const all = [task("todo"), task("doing", { status: "in-progress" }), task("done", { status: "done" }), task("deleted", { deleted_at: "2026-03-02T10:00:00Z" })];
    expect(openTasks(all).map((t) => t.id)).toEqual(["todo", "doing"]);
  });

  it.each<[string, string | null | undefined, string | null]>([
    ["a due day stored as local midnight is that day", new Date(2026, 2, 9).toISOString(), "2026-03-09"],
    ["late in the evening is still that day", new Date(2026, 2, 9, 23, 30).toISOString(), "2026-03-09"],
    ["a plain day stays as it is", "2026-03-09", "2026-03-09"],
    ["no due date", null, null],
    ["an unreadable date", "bientôt", null],
  ])("%s", (_, dueDate, day) => {
    expect(localDay(dueDate)).toBe(day);
  });
});

describe("sub-tasks", () => {
  it("inherit the parent's priority and tags, start to do and are marked as AI made", () => {
    const parent = task("p", { priority: "high", tags: ["api"], status: "in-progress", due_date: "2026-03-09" });
    expect(subtaskFields(parent, { title: "Tester", description: "Cas limites" })).toEqual({
      title: "Tester", description: "Cas limites", status: "todo", priority: "high", tags: ["api"],
      ai_generated: true, ai_prompts: [], parent_task_id: "p",
    });
    expect(subtaskFields(task("q"), { title: "Relire" })).toMatchObject({ description: "", tags: [] });
  });
});

describe("success toasts", () => {
  const fresh = { fromCache: false, tokensUsed: 120, estimatedCost: 0.0024 };
  it.each<[string, { title: string; description: string }, string, string]>([
    ["sub-tasks", subtasksToast(4, fresh, false), "Subtasks generated successfully", "Created 4 subtasks • 120 tokens • ~€0.002"],
    ["sub-tasks in the parent's folder", subtasksToast(4, fresh, true), "Subtasks generated successfully",
      "Created 4 subtasks in parent folder • 120 tokens • ~€0.002"],
    ["cached sub-tasks", subtasksToast(2, { fromCache: true, tokensUsed: 0 }, true), "Subtasks generated from cache", "Created 2 subtasks in parent folder"],
    ["prompts", promptsToast(4, fresh), "Prompts generated successfully", "Generated 4 prompts • 120 tokens • ~€0.002"],
    ["cached prompts", promptsToast(4, { fromCache: true }), "Prompts generated from cache", "Generated 4 prompts (cached response)"],
    ["prioritisation", prioritizedToast(3, { fromCache: false, tokensUsed: 80 }), "Tasks prioritized successfully", "Analyzed 3 tasks • 80 tokens • ~€0.000"],
    ["cached prioritisation", prioritizedToast(3, { fromCache: true }), "Prioritization loaded from cache", "Analyzed 3 tasks"],
  ])("%s", (_, toast, title, description) => {
    expect(toast).toEqual({ title, description });
  });
});
