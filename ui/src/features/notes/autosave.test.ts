import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Autosave } from "./autosave";

// A save that finishes only when the test says so, recording every draft it was given.
function controlledSave() {
  const saved: string[] = [];
  const finishers: Array<(ok: boolean) => void> = [];
  const save = (draft: string) =>
    new Promise<void>((resolve, reject) => {
      saved.push(draft);
      finishers.push((ok) => (ok ? resolve() : reject(new Error("échec"))));
    });
  const finish = async (ok = true) => {
    finishers.shift()!(ok);
    await vi.advanceTimersByTimeAsync(0);
  };
  return { saved, save, finish };
}

describe("Autosave", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("saves the last draft once, 1000 ms after the last change", async () => {
    const { saved, save } = controlledSave();
    const autosave = new Autosave(save);
    autosave.changed("a");
    await vi.advanceTimersByTimeAsync(600);
    autosave.changed("ab");
    await vi.advanceTimersByTimeAsync(999);
    expect(saved).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(saved).toEqual(["ab"]);
  });

  it("saves a change made during a running save after that save, not at the same time", async () => {
    const { saved, save, finish } = controlledSave();
    const autosave = new Autosave(save);
    autosave.changed("v1");
    await vi.advanceTimersByTimeAsync(1000);
    autosave.changed("v2");
    await vi.advanceTimersByTimeAsync(5000);
    expect(saved).toEqual(["v1"]);
    await finish();
    expect(saved).toEqual(["v1", "v2"]);
  });

  it("closing cancels the timer but saves the pending draft at once, and ignores later changes", async () => {
    const { saved, save, finish } = controlledSave();
    const autosave = new Autosave(save);
    autosave.changed("tapé juste avant de fermer");
    const closing = autosave.close();
    expect(saved).toEqual(["tapé juste avant de fermer"]);
    await finish();
    await closing;
    autosave.changed("après");
    await vi.advanceTimersByTimeAsync(2000);
    expect(saved).toHaveLength(1);
  });

  it("a failed save is reported to a manual caller and does not block the next one", async () => {
    const { saved, save, finish } = controlledSave();
    const autosave = new Autosave(save);
    const manual = autosave.saveNow("x", save).catch((error: Error) => error.message);
    await finish(false);
    expect(await manual).toBe("échec");
    autosave.changed("y");
    await vi.advanceTimersByTimeAsync(1000);
    expect(saved).toEqual(["x", "y"]);
  });
});
