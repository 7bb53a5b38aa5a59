import { describe, expect, it } from "vitest";
import { GPrefix, globalCombination, type KeyPress } from "./key-rules";

const key = (k: string, mods: Partial<KeyPress> = {}): KeyPress =>
  ({ key: k, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods });

describe("global combinations", () => {
  it.each([
    ["Ctrl+K", key("k", { ctrlKey: true }), false, "palette"],
    ["⌘+K on a Mac", key("k", { metaKey: true }), true, "palette"],
    ["Ctrl+K on a Mac", key("k", { ctrlKey: true }), true, null],
    ["⌘+K elsewhere", key("k", { metaKey: true }), false, null],
    ["Ctrl+Shift+?", key("?", { ctrlKey: true, shiftKey: true }), false, "shortcuts"],
    ["Ctrl+Shift+L", key("L", { ctrlKey: true, shiftKey: true }), false, "theme"],
    ["Ctrl+Shift+l", key("l", { ctrlKey: true, shiftKey: true }), false, "theme"],
    ["Ctrl+L", key("l", { ctrlKey: true }), false, null],
    ["Escape", key("Escape"), false, "escape"],
    ["a plain k", key("k"), false, null],
  ] as const)("reads %s", (_name, press, isMac, expected) => {
    expect(globalCombination(press, isMac)).toBe(expected);
  });
});

describe("g prefix", () => {
  const routes: Record<string, string> = { d: "/dashboard", n: "/notes", s: "/profile" };
  const prefix = () => new GPrefix((k) => routes[k.toLowerCase()]);

  it("goes to the page of a letter typed within one second, in either case", () => {
    const p = prefix();
    expect(p.press(key("g"), false, 0)).toEqual({ kind: "prefix" });
    expect(p.press(key("N", { shiftKey: true }), false, 1000)).toEqual({ kind: "navigate", route: "/notes" });
    expect(p.isPending(1000)).toBe(false);
  });

  it("forgets the prefix after one second", () => {
    const p = prefix();
    p.press(key("g"), false, 0);
    expect(p.press(key("n"), false, 1001)).toEqual({ kind: "none" });
  });

  it("ends the prefix on a letter that leads nowhere, and on a second g", () => {
    const p = prefix();
    p.press(key("g"), false, 0);
    expect(p.press(key("x"), false, 10)).toEqual({ kind: "cleared" });
    expect(p.press(key("n"), false, 20)).toEqual({ kind: "none" });
    p.press(key("g"), false, 30);
    expect(p.press(key("g"), false, 40)).toEqual({ kind: "cleared" });
  });

  it("lets Shift alone pass while the prefix waits", () => {
    const p = prefix();
    p.press(key("g"), false, 0);
    expect(p.press(key("Shift", { shiftKey: true }), false, 100)).toEqual({ kind: "none" });
    expect(p.press(key("D", { shiftKey: true }), false, 200)).toEqual({ kind: "navigate", route: "/dashboard" });
  });

  it("does not start with the command key held, nor navigate with it", () => {
    const p = prefix();
    expect(p.press(key("g", { ctrlKey: true }), false, 0)).toEqual({ kind: "none" });
    p.press(key("g"), false, 10);
    expect(p.press(key("d", { ctrlKey: true }), false, 20)).toEqual({ kind: "cleared" });
  });
});
