import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { startIndexingJob } from "./background-indexing";

describe("startIndexingJob", () => {
  beforeEach(() => void vi.useFakeTimers());
  afterEach(() => void vi.useRealTimers());

  it("runs after 5 s then every minute, skipping turns while a call runs, until stopped", async () => {
    const finishers: (() => void)[] = [];
    const run = vi.fn(() => new Promise<void>((resolve) => finishers.push(resolve)));
    const stop = startIndexingJob(run);

    await vi.advanceTimersByTimeAsync(4999);
    expect(run).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(run).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(60_000);   // the first call still runs: skipped
    expect(run).toHaveBeenCalledTimes(1);
    finishers[0]();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(run).toHaveBeenCalledTimes(2);

    stop();
    finishers[1]();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(run).toHaveBeenCalledTimes(2);
  });

  it("keeps going after a failed call", async () => {
    const run = vi.fn(() => Promise.reject(new Error("hors ligne")));
    const stop = startIndexingJob(run);
    await vi.advanceTimersByTimeAsync(5000 + 60_000);
    expect(run).toHaveBeenCalledTimes(2);
    stop();
  });

  it("never runs when stopped before the first turn", async () => {
    const run = vi.fn(async () => {});
    startIndexingJob(run)();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(run).not.toHaveBeenCalled();
  });
});
