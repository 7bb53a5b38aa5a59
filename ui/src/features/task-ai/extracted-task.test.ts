// The conversion of a task found in a note: default priority, the estimate's base and length
// factor at their boundaries, the description default and the note's tag.
import { describe, expect, it } from "vitest";
import type { ExtractedTask } from "../../bridge/methods";
import { extractedTaskToGeneratedTask } from "./extracted-task";

const chars = (count: number) => "x".repeat(count);

describe("extractedTaskToGeneratedTask", () => {
  it.each<[string, ExtractedTask, string, number]>([
    ["a short high task", { title: "Livrer", priority: "high" }, "high", 6],
    ["a short medium task", { title: "Livrer", priority: "medium" }, "medium", 4],
    ["a short low task", { title: "Livrer", priority: "low" }, "low", 2],
    ["a 150-character title and no priority", { title: chars(150) }, "medium", 2],
    ["exactly 100 characters", { title: chars(60), description: chars(40), priority: "high" }, "high", 6],
    ["101 characters", { title: chars(60), description: chars(41), priority: "high" }, "high", 7],
    ["exactly 200 characters", { title: chars(150), description: chars(50), priority: "medium" }, "medium", 5],
    ["201 characters", { title: chars(150), description: chars(51), priority: "medium" }, "medium", 6],
    ["201 characters and no priority", { title: chars(201) }, "medium", 3],
  ])("%s", (_name, task, priority, hours) => {
    const generated = extractedTaskToGeneratedTask(task);
    expect([generated.priority, generated.estimated_hours]).toEqual([priority, hours]);
  });

  it("keeps the texts and tags the task with its note's title", () => {
    expect(extractedTaskToGeneratedTask({ title: "Relire", priority: "low" }, "Plan")).toEqual({
      title: "Relire", description: "", priority: "low", estimated_hours: 2, tags: ["extrait:Plan"],
    });
    expect(extractedTaskToGeneratedTask({ title: "Relire", description: "Le chapitre 2" }, "")).toMatchObject({
      description: "Le chapitre 2", tags: [],
    });
  });
});
