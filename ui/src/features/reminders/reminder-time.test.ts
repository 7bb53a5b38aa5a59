import { describe, expect, it } from "vitest";
import { formatReminderTime, isDayClosed, reminderTimeOn } from "./reminder-time";

describe("reminder time from a day and an hour", () => {
  const day = new Date(2026, 2, 9, 17, 45, 12); // the time of day picked with the day is dropped
  it.each([
    ["09:00", new Date(2026, 2, 9, 9, 0, 0, 0)],
    ["00:00", new Date(2026, 2, 9, 0, 0, 0, 0)],
    ["23:59", new Date(2026, 2, 9, 23, 59, 0, 0)],
    ["7:05", new Date(2026, 2, 9, 7, 5, 0, 0)],
    ["24:00", null],
    ["12:60", null],
    ["", null],
    ["9h30", null],
  ])("%s", (hour, expected) => {
    expect(reminderTimeOn(day, hour)).toEqual(expected);
  });
});

describe("which calendar days can be chosen", () => {
  const now = new Date(2026, 2, 9, 0, 0, 0, 1);
  it.each([
    ["yesterday", new Date(2026, 2, 8), true],
    ["today, even a millisecond after midnight", new Date(2026, 2, 9), true],
    ["tomorrow", new Date(2026, 2, 10), false],
  ])("%s", (_name, day, closed) => {
    expect(isDayClosed(day, now)).toBe(closed);
  });

  it("leaves today open only at the very stroke of midnight", () => {
    expect(isDayClosed(new Date(2026, 2, 9), new Date(2026, 2, 9, 0, 0, 0, 0))).toBe(false);
  });
});

describe("reminder line", () => {
  it("shows the time in French with the short month name", () => {
    expect(formatReminderTime(new Date(2026, 2, 9, 9, 0).toISOString())).toBe("9 mars 2026, 09:00");
    expect(formatReminderTime(new Date(2026, 11, 31, 23, 5).toISOString())).toBe("31 déc. 2026, 23:05");
  });

  it("keeps a stored text that is not a time as it is", () => {
    expect(formatReminderTime("bientôt")).toBe("bientôt");
  });
});
