import { describe, expect, it } from "vitest";
import type { CalendarEvent } from "../../stores/record-types";
import { gridEventsIn, mergeAnswer, noEvents, type GridEvent } from "./grid-events";

const raw = (id: string, from: string, to: string): CalendarEvent => ({
  id, title: id, start: from, end: to, allDay: false, resource: { type: "time-block", timeBlockId: id, color: "#3b82f6" },
});
const week = (monday: number) => ({ start: new Date(Date.UTC(2026, 2, monday)), end: new Date(Date.UTC(2026, 2, monday + 6, 23, 59, 59, 999)) });
const thisWeek = week(9);
const nextWeek = week(16);

describe("gridEventsIn", () => {
  it("turns the range's events into dates and leaves out the others and unreadable ones", () => {
    const shown = gridEventsIn([
      raw("inside", "2026-03-10T09:00:00Z", "2026-03-10T10:00:00Z"),
      raw("ends as it starts", "2026-03-08T23:00:00Z", "2026-03-09T00:00:00Z"),
      raw("across it", "2026-03-01T00:00:00Z", "2026-04-01T00:00:00Z"),
      raw("before", "2026-03-08T09:00:00Z", "2026-03-08T10:00:00Z"),
      raw("after", "2026-03-16T00:00:00Z", "2026-03-16T01:00:00Z"),
      raw("unreadable", "hier", "2026-03-10T10:00:00Z"),
    ], thisWeek);
    expect(shown.map((e) => e.id)).toEqual(["inside", "ends as it starts", "across it"]);
    expect(shown[0].start).toEqual(new Date("2026-03-10T09:00:00Z"));
  });
});

describe("mergeAnswer", () => {
  const answer = (range: typeof thisWeek, ...events: CalendarEvent[]) => gridEventsIn(events, range);
  const monday = raw("monday", "2026-03-09T09:00:00Z", "2026-03-09T10:00:00Z");
  const tuesday = raw("tuesday", "2026-03-10T09:00:00Z", "2026-03-10T10:00:00Z");
  const nextMonday = raw("next monday", "2026-03-16T09:00:00Z", "2026-03-16T10:00:00Z");
  const ids = (events: GridEvent[]) => events.map((e) => e.id).sort();

  it("keeps the weeks seen with the same data and replaces the events of the answered week", () => {
    const first = mergeAnswer(noEvents, 1, answer(thisWeek, monday, tuesday), thisWeek);
    const both = mergeAnswer(first, 1, answer(nextWeek, nextMonday), nextWeek);
    expect(ids(both.events)).toEqual(["monday", "next monday", "tuesday"]);
    const tuesdayGone = mergeAnswer(both, 1, answer(thisWeek, monday), thisWeek);
    expect(ids(tuesdayGone.events)).toEqual(["monday", "next monday"]);
  });

  it("starts again when the data changed", () => {
    const first = mergeAnswer(noEvents, 1, answer(thisWeek, monday, tuesday), thisWeek);
    expect(ids(mergeAnswer(first, 2, answer(nextWeek, nextMonday), nextWeek).events)).toEqual(["next monday"]);
  });

  it("leaves the list as it is when nothing changed, and keeps the objects of unchanged events", () => {
    const first = mergeAnswer(noEvents, 1, answer(thisWeek, monday, tuesday), thisWeek);
    expect(mergeAnswer(first, 1, answer(thisWeek, monday, tuesday), thisWeek)).toBe(first);
    const recoloured = { ...tuesday, resource: { ...tuesday.resource, color: "#ef4444" } };
    const changed = mergeAnswer(first, 2, answer(thisWeek, monday, recoloured), thisWeek);
    expect(changed).not.toBe(first);
    expect(changed.events.find((e) => e.id === "monday")).toBe(first.events.find((e) => e.id === "monday"));
    expect(changed.events.find((e) => e.id === "tuesday")?.resource.color).toBe("#ef4444");
  });
});
