import { describe, expect, it } from "vitest";
import { parseStoredTheme, resolveTheme, toggleTheme } from "./theme-mode";

describe("theme mode", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    [null, "system"],
    ["", "system"],
    ["Dark", "system"],
    ['"dark"', "system"],
  ] as const)("reads the stored value %j as %s", (stored, choice) => {
    expect(parseStoredTheme(stored)).toBe(choice);
  });

  it.each([
    ["system", "dark", "dark"],
    ["system", "light", "light"],
    ["light", "dark", "light"],
    ["dark", "light", "dark"],
  ] as const)("resolves %s with the system in %s mode to %s", (choice, system, resolved) => {
    expect(resolveTheme(choice, system)).toBe(resolved);
  });

  it.each([
    ["dark", "light"],
    ["light", "dark"],
    ["system", "dark"],
  ] as const)("toggles %s to %s", (theme, next) => {
    expect(toggleTheme(theme)).toBe(next);
  });
});
