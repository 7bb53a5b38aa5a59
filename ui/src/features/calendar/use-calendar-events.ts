// useCalendarEvents: the events of the visible range, asked of the core again whenever the
// range, the filters, the tasks or the time blocks change; only the latest answer is taken.
// The events of ranges seen before stay known until the data changes (see grid-events.ts).
// `showMoved` draws an event at its new place at once, while the core writes it, and drops any
// answer still on its way that would put it back.
import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../../bridge";
import { useTimeBlockStore } from "../planning/use-time-block-store";
import { useTaskStore } from "../tasks/use-task-store";
import type { VisibleRange } from "./calendar-range";
import { gridEventsIn, mergeAnswer, noEvents, type GridEvent } from "./grid-events";
import type { EventFilters } from "./use-calendar-view-store";

export const userTimeZone = () => Intl.DateTimeFormat().resolvedOptions().timeZone;

export interface CalendarEvents {
  events: GridEvent[];
  showMoved: (id: string, start: Date, end: Date, allDay?: boolean) => void;
  reload: () => void;
}

export function useCalendarEvents(range: VisibleRange, filters: EventFilters): CalendarEvents {
  const tasks = useTaskStore((state) => state.tasks);
  const timeblocks = useTimeBlockStore((state) => state.timeblocks);
  const [known, setKnown] = useState(noEvents);
  const [reloads, setReloads] = useState(0);
  const latestRequest = useRef(0);
  // The data the known events were asked with; a change starts a new generation.
  const data = useRef({ generation: 0, inputs: [] as unknown[] });
  const startTime = range.start.getTime();
  const endTime = range.end.getTime();

  useEffect(() => {
    const inputs = [filters, tasks, timeblocks, reloads];
    if (inputs.some((input, index) => input !== data.current.inputs[index])) data.current = { generation: data.current.generation + 1, inputs };
    const { generation } = data.current;
    const request = ++latestRequest.current;
    const shown = { start: new Date(startTime), end: new Date(endTime) };
    invoke("calendar.getEvents", { start: shown.start.toISOString(), end: shown.end.toISOString(), filters, timeZone: userTimeZone() })
      .then((answer) => {
        if (request === latestRequest.current) setKnown((current) => mergeAnswer(current, generation, gridEventsIn(answer, shown), shown));
      })
      .catch((error) => console.error("[Calendar] Error loading events:", error));
  }, [startTime, endTime, filters, tasks, timeblocks, reloads]);

  const showMoved = useCallback((id: string, start: Date, end: Date, allDay?: boolean) => {
    ++latestRequest.current;
    setKnown((current) => ({
      ...current,
      events: current.events.map((event) => (event.id === id ? { ...event, start, end, allDay: allDay ?? event.allDay } : event)),
    }));
  }, []);
  const reload = useCallback(() => setReloads((count) => count + 1), []);
  return { events: known.events, showMoved, reload };
}
