import { describe, expect, it } from "vitest";
import { ACCEPT_ALL, REJECT_ALL, hasConsent, parsePreferences, recordConsent } from "./cookie-consent";

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

describe("cookie consent", () => {
  it("records a refusal as only the essential cookies, and the choice hides the banner afterwards", () => {
    const storage = memoryStorage();
    expect(hasConsent(storage)).toBe(false);
    recordConsent(storage, REJECT_ALL);
    expect(storage.items.get("quillmark-cookie-consent")).toBe("true");
    expect(JSON.parse(storage.items.get("quillmark-cookie-preferences")!)).toEqual({
      necessary: true,
      analytics: false,
      marketing: false,
    });
    expect(hasConsent(storage)).toBe(true);
  });

  it("keeps the essential cookies on even when a choice tries to turn them off", () => {
    const storage = memoryStorage();
    expect(recordConsent(storage, { ...ACCEPT_ALL, necessary: false }).necessary).toBe(true);
    expect(parsePreferences(storage.items.get("quillmark-cookie-preferences")!)).toEqual(ACCEPT_ALL);
  });

  it.each([
    ['{"necessary":true,"analytics":true,"marketing":false}', { necessary: true, analytics: true, marketing: false }],
    ['{"necessary":false,"analytics":false,"marketing":true}', { necessary: true, analytics: false, marketing: true }],
    [null, null],
    ["not json", null],
    ["null", null],
    ["[]", null],
    ['{"analytics":"yes","marketing":false}', null],
  ])("reads the stored preferences %j", (text, expected) => {
    expect(parsePreferences(text)).toEqual(expected);
  });
});
