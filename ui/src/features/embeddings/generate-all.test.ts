import { describe, expect, it } from "vitest";
import { generateAll, type GenerateAllSteps, type ProcessRound } from "./generate-all";

// Steps that answer the rounds in turn (null: that request fails) and record what was done.
function scripted(rounds: (ProcessRound | null)[], { queued = true, reloads = true } = {}) {
  const done: string[] = [];
  const controller = new AbortController();
  const steps: GenerateAllSteps = {
    queueAll: async () => (done.push("queue"), queued),
    processOnce: async () => (done.push("process"), rounds.shift() ?? null),
    reload: async () => (done.push("reload"), reloads),
    wait: async (ms) => void done.push("wait " + ms),
  };
  return { done, steps, controller };
}

describe("generateAll", () => {
  it("ends after the first round that processes nothing, even when some failed", async () => {
    const { done, steps, controller } = scripted([{ processed: 10, failed: 1 }, { processed: 0, failed: 3 }, { processed: 5, failed: 0 }]);
    expect(await generateAll(steps, controller.signal)).toEqual({ kind: "finished", failed: 4 });
    expect(done).toEqual(["queue", "wait 1000", "process", "reload", "wait 2000", "process", "reload"]);
  });

  it.each([
    ["queuing", [], { queued: false }, ["queue"]],
    ["processing", [{ processed: 2, failed: 0 }, null], {}, ["queue", "wait 1000", "process", "reload", "wait 2000", "process"]],
    ["reloading", [{ processed: 2, failed: 0 }], { reloads: false }, ["queue", "wait 1000", "process", "reload"]],
  ])("stops when %s fails", async (_step, rounds, options, expected) => {
    const { done, steps, controller } = scripted(rounds as (ProcessRound | null)[], options);
    expect(await generateAll(steps, controller.signal)).toEqual({ kind: "failed" });
    expect(done).toEqual(expected);
  });

  it("stops without another request once cancelled during a pause", async () => {
    const { done, steps, controller } = scripted([{ processed: 2, failed: 0 }, { processed: 2, failed: 0 }]);
    steps.wait = async (ms) => {
      done.push("wait " + ms);
      if (ms === 2000) controller.abort();
    };
    expect(await generateAll(steps, controller.signal)).toEqual({ kind: "cancelled" });
    expect(done).toEqual(["queue", "wait 1000", "process", "reload", "wait 2000"]);
  });
});
