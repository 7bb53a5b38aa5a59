// What moving or resizing an event on the grid writes, decided before anything is written: a
// recurring event is refused (its series would need an exception), a task gets new dates, a
// time block new times. The messages are the toasts the page shows. Pure.
import type { Task, TimeBlock } from "../../stores/record-types";
import type { GridEvent } from "./grid-events";

export type EventChangeKind = "move" | "resize";

export type EventChange =
  | { kind: "refused"; warning: string }
  | { kind: "task"; id: string; changes: Partial<Task>; success: string; failure: string }
  | { kind: "time-block"; id: string; changes: Partial<TimeBlock>; success: string; failure: string };

const messages = {
  move: { refused: "Recurring event drag-drop not supported", task: "Task rescheduled", block: "Time block moved", failure: "Failed to move event" },
  resize: { refused: "Recurring event resize not supported", task: "Task duration updated", block: "Time block resized", failure: "Failed to resize event" },
};

export function planEventChange(kind: EventChangeKind, event: GridEvent, start: Date, end: Date): EventChange {
  const text = messages[kind];
  const { resource } = event;
  if (resource.recurrenceRule) return { kind: "refused", warning: text.refused };
  const times = { start_time: start.toISOString(), end_time: end.toISOString() };
  if (resource.type === "task") {
    const changes: Partial<Task> = kind === "move" ? { due_date: times.start_time, ...times } : times;
    return { kind: "task", id: resource.taskId ?? event.id, changes, success: text.task, failure: text.failure };
  }
  return { kind: "time-block", id: resource.timeBlockId ?? event.id, changes: times, success: text.block, failure: text.failure };
}
