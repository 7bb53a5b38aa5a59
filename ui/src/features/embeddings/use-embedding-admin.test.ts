import { describe, expect, it } from "vitest";
import type { EmbeddingStats } from "../../bridge/methods";
import { actionRules } from "./use-embedding-admin";

const figures = (pendingQueue: number, notesWithoutEmbeddings: number, tasksWithoutEmbeddings: number): EmbeddingStats => ({
  totalNotes: 4, notesWithEmbeddings: 4 - notesWithoutEmbeddings, notesWithoutEmbeddings,
  totalTasks: 3, tasksWithEmbeddings: 3 - tasksWithoutEmbeddings, tasksWithoutEmbeddings, pendingQueue,
});

describe("actionRules", () => {
  it.each([
    ["nothing known yet", null, null, { canQueue: true, canProcess: false, canGenerateAll: false }],
    ["an empty queue, all indexed", figures(0, 0, 0), null, { canQueue: true, canProcess: false, canGenerateAll: false }],
    ["a queue, all indexed", figures(2, 0, 0), null, { canQueue: true, canProcess: true, canGenerateAll: false }],
    ["only a task missing", figures(0, 0, 1), null, { canQueue: true, canProcess: false, canGenerateAll: true }],
    ["an action running", figures(5, 2, 1), "process", { canQueue: false, canProcess: false, canGenerateAll: false }],
  ] as const)("with %s", (_case, stats, running, rules) => {
    expect(actionRules(stats, running)).toEqual(rules);
  });
});
