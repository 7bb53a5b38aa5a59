import { describe, expect, it } from "vitest";
import type { Task } from "../../stores/record-types";
import { isBlankTitle, nextWholeHourOn, scheduleChanges, unscheduledTasks } from "./unscheduled-tasks";

const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);
const task = (id: string, fields: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", ...fields });

describe("unscheduled tasks", () => {
  it.each([
    ["", true], ["   \t\n", true], ["\u200b\u200c\u200d\ufeff\u2060", true], [" \u200b ", true], [null, true],
    ["a", false], [" Revue ", false], ["\u200bx", false],
  ])("a title %j is blank: %s", (title, blank) => {
    expect(isBlankTitle(title)).toBe(blank);
  });

  it("keeps titled tasks without a start, neither deleted nor done", () => {
    const tasks = [
      task("waiting"),
      task("due only", { due_date: "2026-03-10T00:00:00Z" }),
      task("in progress", { status: "in-progress" }),
      task("started", { start_time: "2026-03-10T09:00:00Z" }),
      task("done", { status: "done" }),
      task("deleted", { deleted_at: "2026-03-01T00:00:00Z" }),
      task("blank", { title: "\u200b " }),
    ];
    expect(unscheduledTasks(tasks).map((t) => t.id)).toEqual(["waiting", "due only", "in progress"]);
  });
});

describe("placing a task", () => {
  const slot = local(2026, 3, 10, 14, 30);
  it("on the all-day row: that day due, no times", () => {
    expect(scheduleChanges(task("t", { estimated_hours: 3 }), local(2026, 3, 10), true))
      .toEqual({ due_date: local(2026, 3, 10).toISOString(), start_time: null, end_time: null, all_day: true });
  });

  it.each<[string, unknown, number]>([
    ["its estimated hours", 2.5, 150],
    ["one hour without an estimate", undefined, 60],
    ["one hour for a zero estimate", 0, 60],
    ["one hour for an estimate that is not a number", "3", 60],
  ])("on a timed slot for %s", (_, estimate, minutes) => {
    const changes = scheduleChanges(task("t", { estimated_hours: estimate }), slot, false);
    expect(changes).toEqual({
      due_date: slot.toISOString(), start_time: slot.toISOString(),
      end_time: new Date(slot.getTime() + minutes * 60_000).toISOString(), all_day: false,
    });
  });

  it.each([
    [local(2026, 3, 1, 14, 20), local(2026, 3, 10, 15)],
    [local(2026, 3, 1, 9, 0), local(2026, 3, 10, 10)],
    [local(2026, 3, 1, 23, 30), local(2026, 3, 11, 0)],
  ])("by keyboard at %s goes to the next whole hour on the chosen day", (now, expected) => {
    expect(nextWholeHourOn(local(2026, 3, 10, 8, 45), now)).toEqual(expected);
  });
});
