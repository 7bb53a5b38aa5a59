import { describe, expect, it } from "vitest";
import { stepDate, toolbarTitle, visibleRange } from "./calendar-range";
import type { CalendarView } from "./use-calendar-view-store";

// Local times, so the cases hold in any time zone.
const local = (y: number, m: number, d: number, h = 0, min = 0, s = 0, ms = 0) => new Date(y, m - 1, d, h, min, s, ms);
const endOf = (y: number, m: number, d: number) => local(y, m, d, 23, 59, 59, 999);

describe("visibleRange", () => {
  it.each<[string, CalendarView, Date, Date, Date]>([
    // March 2026 starts on a Sunday and ends on a Tuesday: the grid runs Monday to Sunday.
    ["a month widened to the whole weeks of its grid", "month", local(2026, 3, 18, 15), local(2026, 2, 23), endOf(2026, 4, 5)],
    ["a month that starts on a Monday keeps its first day", "month", local(2026, 6, 30), local(2026, 6, 1), endOf(2026, 7, 5)],
    ["a week from Monday", "week", local(2026, 3, 11, 9), local(2026, 3, 9), endOf(2026, 3, 15)],
    ["a Sunday belongs to the week that started the Monday before", "week", local(2026, 3, 15, 22), local(2026, 3, 9), endOf(2026, 3, 15)],
    ["the agenda from the start of the day to 30 days later", "agenda", local(2026, 3, 11, 9), local(2026, 3, 11), endOf(2026, 4, 10)],
    ["a day", "day", local(2026, 3, 11, 9), local(2026, 3, 11), endOf(2026, 3, 11)],
    ["the timeline asks for the day only", "timeline", local(2026, 3, 11, 9), local(2026, 3, 11), endOf(2026, 3, 11)],
  ])("%s", (_, view, date, start, end) => {
    expect(visibleRange(view, date)).toEqual({ start, end });
  });
});

describe("stepDate and the title", () => {
  it.each<[CalendarView, Date, 1 | -1, Date]>([
    ["month", local(2026, 1, 31, 10), 1, local(2026, 2, 28, 10)],
    ["agenda", local(2026, 3, 11), -1, local(2026, 2, 11)],
    ["week", local(2026, 3, 11), 1, local(2026, 3, 18)],
    ["week", local(2026, 3, 2), -1, local(2026, 2, 23)],
    ["day", local(2026, 2, 28), 1, local(2026, 3, 1)],
    ["timeline", local(2026, 3, 11), 1, local(2026, 3, 11)],
  ])("%s from %s by %d", (view, date, direction, expected) => {
    expect(stepDate(view, date, direction)).toEqual(expected);
  });

  it("names the day in day view and the month elsewhere, in English", () => {
    expect(toolbarTitle("day", local(2026, 3, 1))).toBe("March 1, 2026");
    for (const view of ["week", "month", "agenda", "timeline"] as const) expect(toolbarTitle(view, local(2026, 3, 1))).toBe("March 2026");
  });
});
