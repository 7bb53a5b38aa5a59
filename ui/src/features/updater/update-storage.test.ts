import { describe, expect, it } from "vitest";
import { autoCheckDue, claimAutoCheck, kAutoCheckIntervalMs, kLastCheckKey, readAutoInstall, storeAutoInstall } from "./update-storage";

function memoryStorage(entries: Record<string, string> = {}) {
  const kept = new Map(Object.entries(entries));
  return { getItem: (key: string) => kept.get(key) ?? null, setItem: (key: string, text: string) => void kept.set(key, text) };
}

const kNow = 1_750_000_000_000;

describe("autoCheckDue", () => {
  it.each([
    ["nothing stored", null, true],
    ["a text that is not a number", "hier", true],
    ["an empty text", "", true],
    ["a check 1 minute ago", String(kNow - 60_000), false],
    ["a check just under 6 hours ago", String(kNow - kAutoCheckIntervalMs + 1), false],
    ["a check 6 hours ago", String(kNow - kAutoCheckIntervalMs), true],
  ])("with %s", (_case, stored, due) => {
    expect(autoCheckDue(stored, kNow)).toBe(due);
  });
});

describe("claimAutoCheck", () => {
  it("lets one of two appearances within 6 hours check, and the next after 6 hours", () => {
    const storage = memoryStorage();
    expect(claimAutoCheck(storage, kNow)).toBe(true);
    expect(storage.getItem(kLastCheckKey)).toBe(String(kNow));
    expect(claimAutoCheck(storage, kNow + 5 * 60 * 60 * 1000)).toBe(false);
    expect(claimAutoCheck(storage, kNow + kAutoCheckIntervalMs)).toBe(true);
  });

  it("checks over a stored value that is not a number", () => {
    const storage = memoryStorage({ [kLastCheckKey]: "jamais" });
    expect(claimAutoCheck(storage, kNow)).toBe(true);
    expect(storage.getItem(kLastCheckKey)).toBe(String(kNow));
  });
});

describe("automatic installation setting", () => {
  it("is off until turned on, and kept as true or false", () => {
    const storage = memoryStorage();
    expect(readAutoInstall(storage)).toBe(false);
    storeAutoInstall(storage, true);
    expect([storage.getItem("quillmark-auto-update"), readAutoInstall(storage)]).toEqual(["true", true]);
    storeAutoInstall(storage, false);
    expect([storage.getItem("quillmark-auto-update"), readAutoInstall(storage)]).toEqual(["false", false]);
  });
});
