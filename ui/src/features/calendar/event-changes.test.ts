import { describe, expect, it } from "vitest";
import { planEventChange, type EventChange, type EventChangeKind } from "./event-changes";
import type { GridEvent } from "./grid-events";

const start = new Date("2026-03-10T09:00:00Z");
const end = new Date("2026-03-10T10:30:00Z");
const event = (resource: Partial<GridEvent["resource"]>): GridEvent => ({
  id: "event-1", title: "Revue", start: new Date("2026-03-09T09:00:00Z"), end: new Date("2026-03-09T10:00:00Z"), allDay: false,
  resource: { type: "task", color: "#3b82f6", ...resource },
});
const times = { start_time: "2026-03-10T09:00:00.000Z", end_time: "2026-03-10T10:30:00.000Z" };

describe("planEventChange", () => {
  it.each<[string, EventChangeKind, Partial<GridEvent["resource"]>, EventChange]>([
    ["a moved task gets its due date and times", "move", { type: "task", taskId: "task-1" },
      { kind: "task", id: "task-1", changes: { due_date: times.start_time, ...times }, success: "Task rescheduled", failure: "Failed to move event" }],
    ["a resized task keeps its due date", "resize", { type: "task", taskId: "task-1" },
      { kind: "task", id: "task-1", changes: times, success: "Task duration updated", failure: "Failed to resize event" }],
    ["a moved block", "move", { type: "time-block", timeBlockId: "block-1", taskId: "task-9" },
      { kind: "time-block", id: "block-1", changes: times, success: "Time block moved", failure: "Failed to move event" }],
    ["a resized block", "resize", { type: "time-block", timeBlockId: "block-1" },
      { kind: "time-block", id: "block-1", changes: times, success: "Time block resized", failure: "Failed to resize event" }],
    ["a recurring event is not moved", "move", { type: "time-block", timeBlockId: "block-1", recurrenceRule: "FREQ=DAILY" },
      { kind: "refused", warning: "Recurring event drag-drop not supported" }],
    ["a recurring task is not resized", "resize", { type: "task", taskId: "task-1", recurrenceRule: "FREQ=WEEKLY", isRecurringInstance: true },
      { kind: "refused", warning: "Recurring event resize not supported" }],
  ])("%s", (_, kind, resource, expected) => {
    expect(planEventChange(kind, event(resource), start, end)).toEqual(expected);
  });
});
