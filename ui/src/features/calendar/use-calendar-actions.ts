// What the calendar's gestures and buttons write, with their toasts: moving or resizing an
// event (drawn at its new place at once, put back if the core refuses), placing a task from
// the unscheduled list, and exporting the calendar as an iCalendar file.
import { useCallback } from "react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { saveFile } from "../../lib/save-file";
import type { Task } from "../../stores/record-types";
import { useTimeBlockStore } from "../planning/use-time-block-store";
import { useTaskStore } from "../tasks/use-task-store";
import { planEventChange, type EventChange, type EventChangeKind } from "./event-changes";
import type { GridEvent } from "./grid-events";
import { scheduleChanges } from "./unscheduled-tasks";
import { userTimeZone, type CalendarEvents } from "./use-calendar-events";

export function useEventChange({ showMoved, reload }: Pick<CalendarEvents, "showMoved" | "reload">) {
  return useCallback((kind: EventChangeKind, event: GridEvent, start: Date, end: Date, allDay: boolean) => {
    const plan = planEventChange(kind, event, start, end);
    if (plan.kind === "refused") {
      toast.warning(plan.warning);
      return;
    }
    showMoved(event.id, start, end, allDay);
    writeEventChange(plan).catch((error) => {
      console.error("[Calendar] Error changing an event:", error);
      toast.error(plan.failure);
      reload();
    });
  }, [showMoved, reload]);
}

async function writeEventChange(plan: Exclude<EventChange, { kind: "refused" }>): Promise<void> {
  if (plan.kind === "task") await useTaskStore.getState().updateTask(plan.id, plan.changes);
  else await useTimeBlockStore.getState().updateTimeBlock(plan.id, plan.changes);
  toast.success(plan.success);
}

export async function scheduleTask(task: Task, start: Date, allDay: boolean): Promise<void> {
  try {
    await useTaskStore.getState().updateTask(task.id, scheduleChanges(task, start, allDay));
    toast.success("Task scheduled");
  } catch (error) {
    console.error("[Calendar] Error scheduling a task:", error);
    toast.error("Failed to schedule task");
  }
}

export async function exportCalendar(): Promise<void> {
  try {
    const file = await invoke("calendar.exportICalendar", { timeZone: userTimeZone() });
    saveFile(file.fileName, file.mimeType, file.content);
    toast.success("Calendar exported");
  } catch (error) {
    console.error("[Calendar] Error exporting the calendar:", error);
    toast.error("Export failed");
  }
}
