import { describe, expect, it } from "vitest";
import { formatMinutes } from "./minutes";

describe("formatMinutes", () => {
  it.each<[number, string]>([
    [0, "0 min"],
    [45, "45 min"],
    [59, "59 min"],
    [60, "1 h"],
    [65, "1 h 05"],
    [150, "2 h 30"],
    [1500, "25 h"],
    [44.6, "45 min"],
    [-5, "0 min"],
    [Number.NaN, "0 min"],
  ])("%d minutes", (minutes, expected) => {
    expect(formatMinutes(minutes)).toBe(expected);
  });
});
