import { describe, expect, it } from "vitest";
import { formatDuration, sharePercent } from "./metrics-format";

describe("formatDuration", () => {
  it.each<[number | null | undefined, string]>([
    [null, "N/A"],
    [undefined, "N/A"],
    [Number.NaN, "N/A"],
    [0, "0min"],
    [0.5, "30min"],
    [0.999, "60min"],
    [1, "1.0h"],
    [5.25, "5.3h"],
    [23.9, "23.9h"],
    [24, "1.0j"],
    [36, "1.5j"],
    [50, "2.1j"],
  ])("%s hours → %s", (hours, text) => {
    expect(formatDuration(hours)).toBe(text);
  });
});

describe("sharePercent", () => {
  it.each([
    [0, 0, 0],
    [3, 0, 0],
    [1, 3, 33],
    [2, 3, 67],
    [5, 5, 100],
  ])("%i of %i → %i%%", (count, total, percent) => {
    expect(sharePercent(count, total)).toBe(percent);
  });
});
