// The core's calendar events as the grid takes them: dates instead of ISO text, only those
// that meet the range asked for (the core sends every single event, whatever its date). The
// grid keeps the events of every range seen while the data stays the same, so going back to a
// week already shown draws it at once; an answer that changes nothing leaves the list as it is,
// and an event that did not change keeps its object, so the grid has nothing to redo. Pure.
import type { CalendarEvent } from "../../stores/record-types";
import type { VisibleRange } from "./calendar-range";

export interface GridEvent {
  id: string;
  title: string;
  start: Date;
  end: Date;
  allDay: boolean;
  resource: CalendarEvent["resource"];
}

function meets(start: Date, end: Date, range: VisibleRange): boolean {
  return end.getTime() >= range.start.getTime() && start.getTime() <= range.end.getTime();
}

export function gridEventsIn(events: readonly CalendarEvent[], range: VisibleRange): GridEvent[] {
  const shown: GridEvent[] = [];
  for (const event of events) {
    const start = new Date(event.start);
    const end = new Date(event.end);
    if (Number.isNaN(start.getTime()) || Number.isNaN(end.getTime()) || !meets(start, end, range)) continue;
    shown.push({ id: event.id, title: event.title, start, end, allDay: event.allDay, resource: event.resource });
  }
  return shown;
}

const resourceKeys = ["type", "taskId", "timeBlockId", "priority", "status", "color", "recurrenceRule", "isRecurringInstance", "instanceDate"] as const;

export function sameEvent(a: GridEvent, b: GridEvent): boolean {
  return a.id === b.id && a.title === b.title && a.allDay === b.allDay && a.start.getTime() === b.start.getTime()
    && a.end.getTime() === b.end.getTime() && resourceKeys.every((key) => a.resource[key] === b.resource[key]);
}

// The events known, from answers asked with the same data (filters, tasks and blocks): each
// new generation of data starts the list again.
export interface KnownEvents {
  generation: number;
  events: GridEvent[];
}

export const noEvents: KnownEvents = { generation: -1, events: [] };

// The known events once `answer` (the events of `range`, asked in `generation`) has come.
export function mergeAnswer(known: KnownEvents, generation: number, answer: GridEvent[], range: VisibleRange): KnownEvents {
  const sameData = known.generation === generation;
  const previous = new Map(known.events.map((event) => [event.id, event]));
  const fresh = answer.map((event) => {
    const old = previous.get(event.id);
    return old && sameEvent(old, event) ? old : event;
  });
  const freshIds = new Set(fresh.map((event) => event.id));
  const kept = sameData ? known.events.filter((event) => !freshIds.has(event.id) && !meets(event.start, event.end, range)) : [];
  const events = [...kept, ...fresh];
  const unchanged = sameData && events.length === known.events.length && events.every((event) => previous.get(event.id) === event);
  return unchanged ? known : { generation, events };
}
