import { describe, expect, it } from "vitest";
import { customThemeVariables, kColourRoles, kNewThemeColours, kThemeVariableNames, normaliseColour } from "./custom-theme-colours";

describe("custom theme colours", () => {
  it.each([
    ["#1e3a8a", "#1e3a8a"],
    ["#1E3A8A", "#1e3a8a"],
    [" #abc ", "#aabbcc"],
    ["#abcd", null],
    ["1e3a8a", null],
    ["blue", null],
    ["", null],
  ])("reads %j as %j", (text, colour) => {
    expect(normaliseColour(text)).toBe(colour);
  });

  it.each([
    ["light", "--color-slate-50", "--color-slate-900"],
    ["dark", "--color-slate-950", "--color-slate-100"],
  ] as const)("in %s mode puts the page colour on %s and the text colour on %s", (mode, page, text) => {
    const variables = customThemeVariables({ ...kNewThemeColours, background: "#102040", foreground: "#f0f0f0" }, mode);
    expect(variables[page]).toBe("#102040");
    expect(variables[text]).toBe("#f0f0f0");
  });

  it("gives each variable one role per mode and only variables it can clear", () => {
    for (const mode of ["light", "dark"] as const) {
      const distinct = Object.fromEntries(kColourRoles.map((role, i) => [role, "#00000" + i]));
      const variables = customThemeVariables(distinct, mode);
      expect(Object.keys(variables).every((name) => kThemeVariableNames.includes(name))).toBe(true);
      expect(new Set(Object.values(variables)).size).toBe(kColourRoles.length);
    }
  });

  it("leaves the interface's shade where a role is missing or not a colour", () => {
    const variables = customThemeVariables({ background: "#ffffff", foreground: "noir" }, "light");
    expect(variables).toEqual({ "--color-white": "#ffffff", "--color-slate-50": "#ffffff" });
  });
});
