import { describe, expect, it } from "vitest";
import { afterPeriod, elapsedShare, formatClock, secondsUntil, type PomodoroStatus } from "./pomodoro-rules";
import { defaultPomodoroSettings } from "./pomodoro-settings";

const manual = defaultPomodoroSettings;
const automatic = { ...defaultPomodoroSettings, autoStartBreaks: true, autoStartPomodoros: true };

describe("afterPeriod", () => {
  it.each<[string, PomodoroStatus, number, typeof manual, ReturnType<typeof afterPeriod>]>([
    ["work, breaks by hand", "work", 0, manual, { sessionsCompleted: 1, next: "idle" }],
    ["work, breaks by themselves", "work", 0, automatic, { sessionsCompleted: 1, next: "shortBreak" }],
    ["the fourth work period", "work", 3, automatic, { sessionsCompleted: 4, next: "longBreak" }],
    ["the fourth work period, breaks by hand", "work", 3, manual, { sessionsCompleted: 4, next: "idle" }],
    ["the fifth work period", "work", 4, automatic, { sessionsCompleted: 5, next: "shortBreak" }],
    ["the eighth work period", "work", 7, automatic, { sessionsCompleted: 8, next: "longBreak" }],
    ["a short break, work by hand", "shortBreak", 2, manual, { sessionsCompleted: 2, next: "idle" }],
    ["a long break, work by itself", "longBreak", 4, automatic, { sessionsCompleted: 4, next: "work" }],
    ["a paused period", "paused", 2, automatic, null],
    ["nothing running", "idle", 2, automatic, null],
  ])("after %s", (_, status, count, settings, expected) => {
    expect(afterPeriod(status, count, settings)).toEqual(expected);
  });
});

describe("secondsUntil", () => {
  it.each([
    [10_000, 0, 10],
    [10_000, 1, 10],      // 9.999 s left still shows 10
    [10_000, 999, 10],
    [10_000, 1000, 9],
    [10_000, 9_999, 1],
    [10_000, 10_000, 0],
    [10_000, 25_000, 0],  // long past: never negative
  ])("end %d, now %d → %d", (endsAt, now, seconds) => {
    expect(secondsUntil(endsAt, now)).toBe(seconds);
  });
});

describe("elapsedShare", () => {
  it.each<[PomodoroStatus, number, number, number]>([
    ["work", 1500, 1500, 0],
    ["work", 750, 1500, 0.5],
    ["shortBreak", 0, 300, 1],
    ["longBreak", 225, 900, 0.75],
    ["paused", 750, 1500, 0],
    ["idle", 0, 0, 0],
    ["work", 10, 0, 0],
  ])("%s with %d of %d s left → %d", (status, remaining, total, share) => {
    expect(elapsedShare(status, remaining, total)).toBe(share);
  });
});

describe("formatClock", () => {
  it.each([
    [0, "00:00"],
    [5, "00:05"],
    [60, "01:00"],
    [1500, "25:00"],
    [599, "09:59"],
    [7200, "120:00"],
    [-3, "00:00"],
  ])("%d s → %s", (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});
