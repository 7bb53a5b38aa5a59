import { describe, expect, it } from "vitest";
import type { RecurrencePattern } from "../../../stores/record-types";
import { draftFromPattern, firstEndDay, missingWeekdays, numberInRange, patternFromDraft, toggleWeekday } from "./recurrence-draft";

// A Wednesday, the 11th.
const today = new Date(2026, 2, 11, 10, 15);

describe("recurrence draft", () => {
  it("starts a new recurrence unticked, weekly on today's weekday, ten times once counted", () => {
    expect(draftFromPattern(null, today)).toEqual({
      repeat: false, frequency: "weekly", interval: 1, weekdays: [3], monthday: 11, end: "never", count: 10, until: null,
    });
    expect(patternFromDraft(draftFromPattern(null, today))).toBeNull();
  });

  it.each<[string, RecurrencePattern]>([
    ["weekly days with a count", { frequency: "weekly", interval: 2, weekdays: [1, 3], count: 10 }],
    ["monthly on a day until a date", { frequency: "monthly", interval: 1, monthday: 1, until: "2026-12-31T00:00:00.000Z" }],
    ["daily without end", { frequency: "daily", interval: 1 }],
  ])("gives back the pattern it was loaded from: %s", (_name, pattern) => {
    expect(patternFromDraft(draftFromPattern(pattern, today))).toEqual(pattern);
  });

  it("keeps only the fields of the chosen frequency and end", () => {
    const draft = { ...draftFromPattern({ frequency: "weekly", interval: 1, weekdays: [1], count: 4 }, today), frequency: "daily" as const, end: "never" as const };
    expect(patternFromDraft(draft)).toEqual({ frequency: "daily", interval: 1 });
    expect(patternFromDraft({ ...draft, end: "until" })).toEqual({ frequency: "daily", interval: 1 });
  });

  it("refuses a weekly pattern without days, and keeps days ascending", () => {
    const weekly = { ...draftFromPattern(null, today), repeat: true, weekdays: [] };
    expect(missingWeekdays(weekly)).toBe(true);
    expect(patternFromDraft(weekly)).toEqual({ frequency: "weekly", interval: 1 });
    expect(missingWeekdays({ ...weekly, repeat: false })).toBe(false);
    expect(toggleWeekday([1, 5], 0)).toEqual([0, 1, 5]);
    expect(toggleWeekday([0, 1, 5], 1)).toEqual([0, 5]);
  });

  it.each<[string, number, number]>([["", 99, 1], ["abc", 99, 1], ["0", 99, 1], ["42", 99, 42], ["150", 99, 99], ["1000", 999, 999]])(
    "reads the number field %j (up to %i) as %i", (text, max, expected) => {
      expect(numberInRange(text, 1, max)).toBe(expected);
    });

  it("lets an end date fall on the first day whose midnight is not before the earliest moment", () => {
    expect(firstEndDay(today)).toEqual(new Date(2026, 2, 12));
    expect(firstEndDay(new Date(2026, 2, 11))).toEqual(new Date(2026, 2, 11));
  });
});
