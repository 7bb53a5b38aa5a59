import { describe, expect, it } from "vitest";
import type { TaskTime } from "../../stores/record-types";
import { barWidths, completionSlices, shortWeekday } from "./statistics-format";

describe("shortWeekday", () => {
  it.each([
    ["2025-06-02", "lun."],
    ["2025-06-08", "dim."],
    ["2024-02-29", "jeu."],
    ["2025-03-30", "dim."],   // the night the clocks go forward in Europe
    ["pas une date", "pas une date"],
  ])("%s → %s", (day, label) => {
    expect(shortWeekday(day)).toBe(label);
  });
});

describe("completionSlices", () => {
  it.each([
    [3, 4, [["Complétées", 3, 75], ["Interrompues", 1, 25]]],
    [1, 1, [["Complétées", 1, 100]]],
    [0, 2, [["Interrompues", 2, 100]]],
    [1, 3, [["Complétées", 1, 33], ["Interrompues", 2, 67]]],
    [0, 0, []],
  ])("%d completed of %d", (completed, total, expected) => {
    expect(completionSlices(completed, total).map((s) => [s.name, s.value, s.share])).toEqual(expected);
  });

  it("colours completed green and interrupted red", () => {
    expect(completionSlices(1, 2).map((s) => s.fill)).toEqual(["#10b981", "#ef4444"]);
  });
});

describe("barWidths", () => {
  const task = (plannedMinutes: number, actualMinutes: number): TaskTime =>
    ({ taskId: "t", title: "t", plannedMinutes, actualMinutes, blockCount: 0, sessionCount: 0 });

  it("measures both bars against the largest figure of the list", () => {
    const a = task(120, 30);
    const b = task(60, 90);
    expect(barWidths(a, [a, b])).toEqual({ planned: 100, actual: 25 });
    expect(barWidths(b, [a, b])).toEqual({ planned: 50, actual: 75 });
  });

  it("gives empty bars when nothing was planned or worked", () => {
    const empty = task(0, 0);
    expect(barWidths(empty, [empty])).toEqual({ planned: 0, actual: 0 });
  });
});
