import { describe, expect, it } from "vitest";
import { defaultPomodoroSettings, durationFromEntry, parseSettings, type DurationKey } from "./pomodoro-settings";

describe("parseSettings", () => {
  const custom = {
    workDuration: 50, shortBreakDuration: 10, longBreakDuration: 30,
    autoStartBreaks: true, autoStartPomodoros: true, soundEnabled: false, notificationsEnabled: false,
  };

  it("reads back a stored set whole", () => {
    expect(parseSettings(JSON.stringify(custom))).toEqual(custom);
  });

  it.each<[string, string | null]>([
    ["nothing stored", null],
    ["invalid JSON", "{workDuration: 50"],
    ["JSON that is not an object", "[50]"],
    ["JSON null", "null"],
  ])("gives the defaults for %s", (_, text) => {
    expect(parseSettings(text)).toEqual(defaultPomodoroSettings);
  });

  it("replaces each unreadable or out-of-range value by its own default and keeps the others", () => {
    const stored = {
      ...custom, workDuration: 0, shortBreakDuration: 31, longBreakDuration: "30",
      autoStartBreaks: "yes", soundEnabled: null, extra: 1,
    };
    expect(parseSettings(JSON.stringify(stored))).toEqual({
      workDuration: 25, shortBreakDuration: 5, longBreakDuration: 15,
      autoStartBreaks: false, autoStartPomodoros: true, soundEnabled: true, notificationsEnabled: false,
    });
  });

  it.each<[DurationKey, number, boolean]>([
    ["workDuration", 1, true], ["workDuration", 120, true], ["workDuration", 121, false], ["workDuration", 12.5, false],
    ["shortBreakDuration", 30, true], ["longBreakDuration", 60, true], ["longBreakDuration", 61, false],
  ])("%s %d is kept: %s", (key, value, kept) => {
    expect(parseSettings(JSON.stringify({ [key]: value }))[key]).toBe(kept ? value : defaultPomodoroSettings[key]);
  });
});

describe("durationFromEntry", () => {
  it.each<[DurationKey, string, number]>([
    ["workDuration", "", 25],
    ["workDuration", "  ", 25],
    ["workDuration", "abc", 25],
    ["shortBreakDuration", "", 5],
    ["longBreakDuration", "x", 15],
    ["workDuration", "1", 1],
    ["workDuration", " 45 ", 45],
    ["workDuration", "0", 1],
    ["workDuration", "-3", 1],
    ["workDuration", "500", 120],
    ["shortBreakDuration", "45", 30],
    ["longBreakDuration", "61", 60],
    ["workDuration", "2,6", 3],
  ])("%s typed %j → %d", (key, text, minutes) => {
    expect(durationFromEntry(key, text)).toBe(minutes);
  });
});
