import { describe, expect, it } from "vitest";
import { ClientStats, summarize } from "./client-stats";

describe("summarize", () => {
  it.each([
    ["no durations", [], { count: 0, avg: 0, min: 0, max: 0, p95: 0 }],
    ["one duration", [42], { count: 1, avg: 42, min: 42, max: 42, p95: 42 }],
    // floor(0.95 × 3) = 2: the largest of three.
    ["three unsorted durations", [30, 10, 20], { count: 3, avg: 20, min: 10, max: 30, p95: 30 }],
    // floor(0.95 × 20) = 19: the largest of twenty.
    ["twenty durations 1..20", Array.from({ length: 20 }, (_, i) => 20 - i), { count: 20, avg: 10.5, min: 1, max: 20, p95: 20 }],
    // floor(0.95 × 100) = 95: the 96th smallest.
    ["a hundred durations 1..100", Array.from({ length: 100 }, (_, i) => i + 1), { count: 100, avg: 50.5, min: 1, max: 100, p95: 96 }],
  ])("%s", (_name, durations, expected) => {
    expect(summarize(durations)).toEqual(expected);
  });
});

describe("ClientStats", () => {
  it("keeps the last 100 durations of an operation, dropping the oldest", () => {
    const stats = new ClientStats();
    for (let i = 1; i <= 150; i++) stats.record("admin.getTableSizes", i);
    stats.record("admin.getSlowQueries", 7);
    expect(stats.snapshot()).toEqual([
      { operation: "admin.getTableSizes", stats: { count: 100, avg: 100.5, min: 51, max: 150, p95: 146 } },
      { operation: "admin.getSlowQueries", stats: { count: 1, avg: 7, min: 7, max: 7, p95: 7 } },
    ]);
  });

  it("measures an operation that fails as well as one that succeeds, and passes the failure on", async () => {
    const stats = new ClientStats();
    const ticks = [0, 12, 100, 103];
    const now = () => ticks.shift()!;
    await expect(stats.measure("op", async () => "done", now)).resolves.toBe("done");
    await expect(stats.measure("op", async () => { throw new Error("refused"); }, now)).rejects.toThrow("refused");
    expect(stats.snapshot()[0].stats).toMatchObject({ count: 2, min: 3, max: 12 });
  });
});
