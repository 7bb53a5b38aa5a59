import { describe, expect, it } from "vitest";
import { longDay, longMoment, shortDay } from "./task-dates";

describe("task dates", () => {
  const at = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).toISOString();

  it.each<[string, (text: string | null | undefined) => string, string | null | undefined, string]>([
    ["card date, short month", shortDay, at(2026, 3, 9, 14, 30), "9 mars 2026"],
    ["card date, abbreviated month", shortDay, at(2026, 2, 1), "1 févr. 2026"],
    ["due day, full month", longDay, at(2026, 12, 25), "25 décembre 2026"],
    ["moment with hours and minutes", longMoment, at(2026, 3, 9, 14, 5), "9 mars 2026 à 14:05"],
    ["moment at midnight", longMoment, at(2026, 1, 1), "1 janvier 2026 à 00:00"],
    ["missing date", longDay, null, ""],
    ["unreadable date", longMoment, "pas une date", ""],
  ])("%s", (_, write, text, expected) => {
    expect(write(text)).toBe(expected);
  });
});
