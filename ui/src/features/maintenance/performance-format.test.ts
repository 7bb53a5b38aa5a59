import { describe, expect, it } from "vitest";
import {
  deletedTotal, formatBytes, formatCount, formatMs, formatSeconds, formatStatMs, isSlowMean, isSlowP95,
} from "./performance-format";

describe("performance figures", () => {
  it.each([
    [formatMs, 12.5, "12.50ms"],
    [formatMs, 0.004, "0.00ms"],
    [formatSeconds, 1234.5, "1.23s"],
    [formatSeconds, 0, "0.00s"],
    [formatStatMs, 0, "-"],
    [formatStatMs, undefined, "-"],
    [formatStatMs, 3.14159, "3.14ms"],
    [formatCount, 0, "0"],
    [formatCount, 999, "999"],
    [formatCount, 1234567, "1\u202f234\u202f567"],
    [formatBytes, 0, "0 o"],
    [formatBytes, 1023, "1\u202f023 o"],
    [formatBytes, 1536, "1,5 Ko"],
    [formatBytes, 5 * 2 ** 20, "5 Mo"],
  ] as [(n?: number) => string, number | undefined, string][])("%o(%j) is %j", (format, value, expected) => {
    expect(format(value)).toBe(expected);
  });

  it("marks a mean over 100 ms and a p95 over 1000 ms, not the limits themselves", () => {
    expect([99.99, 100, 100.01, 250].map(isSlowMean)).toEqual([false, false, true, true]);
    expect([1000, 1000.01].map(isSlowP95)).toEqual([false, true]);
  });

  it("adds up the deleted rows of every table, 0 for none", () => {
    expect(deletedTotal([])).toBe(0);
    expect(deletedTotal([{ deleted_count: 3 }, { deleted_count: 0 }, { deleted_count: 12 }])).toBe(15);
  });
});
