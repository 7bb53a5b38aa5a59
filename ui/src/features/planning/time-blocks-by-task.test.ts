import { describe, expect, it } from "vitest";
import type { TimeBlock } from "../../stores/record-types";
import { blocksOfTask, indexBlocksByTask } from "./time-blocks-by-task";

const block = (id: string, taskId: string | null, hour: number, changes: Partial<TimeBlock> = {}): TimeBlock => ({
  id, title: id, task_id: taskId, start_time: new Date(2026, 2, 9, hour).toISOString(), end_time: new Date(2026, 2, 9, hour + 1).toISOString(),
  color: "#3b82f6", is_locked: false, is_recurring: false, ...changes,
});

describe("indexBlocksByTask", () => {
  it("groups live blocks by task in start order, leaving out deleted blocks and blocks of no task", () => {
    const index = indexBlocksByTask([
      block("late", "t1", 15), block("early", "t1", 9), block("gone", "t1", 11, { deleted_at: "2026-03-09T10:00:00Z" }),
      block("free", null, 10), block("other", "t2", 12),
    ]);
    expect([...index.keys()]).toEqual(["t1", "t2"]);
    expect(index.get("t1")!.map((b) => b.id)).toEqual(["early", "late"]);
  });

  it("orders by instant, whatever offset the start is written with", () => {
    const index = indexBlocksByTask([block("b", "t1", 0, { start_time: "2026-03-09T10:00:00+02:00" }), block("a", "t1", 0, { start_time: "2026-03-09T09:00:00Z" })]);
    expect(index.get("t1")!.map((b) => b.id)).toEqual(["b", "a"]);
  });
});

describe("blocksOfTask", () => {
  it("answers with the same arrays until the list changes", () => {
    const list = [block("a", "t1", 9)];
    const first = blocksOfTask(list, "t1");
    expect(blocksOfTask(list, "t1")).toBe(first);
    expect(blocksOfTask(list, "t9")).toBe(blocksOfTask(list, "t8"));
    expect(blocksOfTask(list, "t9")).toEqual([]);
    const next = [...list, block("b", "t1", 10)];
    expect(blocksOfTask(next, "t1").map((b) => b.id)).toEqual(["a", "b"]);
  });
});
