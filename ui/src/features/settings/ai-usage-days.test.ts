import { describe, expect, it } from "vitest";
import type { AiDayUsage } from "../../bridge/methods";
import { daysWithAnswers, lastThirtyDays } from "./ai-usage-days";

const usage = (day: string, credits: number, cacheHits = 0): AiDayUsage => ({ day, calls: credits + cacheHits, credits, cacheHits, tokens: 100 * credits });

describe("lastThirtyDays", () => {
  it.each([
    ["within a month", "2025-06-30", "2025-06-01"],
    ["across a month's end", "2025-03-10", "2025-02-09"],
    ["across a leap February", "2024-03-05", "2024-02-05"],
    ["across the year's end", "2025-01-10", "2024-12-12"],
  ])("covers 30 days %s", (_case, today, first) => {
    const days = lastThirtyDays([], today);
    expect(days).toHaveLength(30);
    expect([days[0].day, days[29].day]).toEqual([first, today]);
    expect(days.every((day) => day.calls === 0 && day.credits === 0 && day.cacheHits === 0 && day.tokens === 0)).toBe(true);
  });

  it("puts unsorted answers on their days and leaves out days before the window", () => {
    const days = lastThirtyDays([usage("2025-01-10", 2, 1), usage("2024-12-31", 1), usage("2024-12-01", 5)], "2025-01-10");
    const withAnswers = days.filter((day) => day.calls > 0).map(({ day, calls, label }) => [day, calls, label]);
    expect(withAnswers).toEqual([["2024-12-31", 1, "31 déc."], ["2025-01-10", 3, "10 janv."]]);
  });
});

describe("daysWithAnswers", () => {
  it("lists the days with answers, newest first", () => {
    const listed = daysWithAnswers([usage("2025-02-28", 1), usage("2025-03-01", 0), usage("2025-03-02", 0, 2), usage("2025-01-15", 3)]);
    expect(listed.map(({ day, label }) => [day, label])).toEqual([["2025-03-02", "2 mars"], ["2025-02-28", "28 févr."], ["2025-01-15", "15 janv."]]);
  });
});
