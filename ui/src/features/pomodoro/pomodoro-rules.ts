// The timer's pure rules: the length of each period, what follows a finished or skipped
// period, the whole seconds left before an end instant, the share of a period already passed,
// the "mm:ss" clock, the notice shown when a period ends and the colour of each status.
import type { PomodoroSettings } from "./pomodoro-settings";

export type PeriodKind = "work" | "shortBreak" | "longBreak";
export type PomodoroStatus = "idle" | "paused" | PeriodKind;

// A long break follows every fourth work period.
export const sessionsPerLongBreak = 4;

export function isPeriod(status: PomodoroStatus): status is PeriodKind {
  return status === "work" || status === "shortBreak" || status === "longBreak";
}

export function periodSeconds(kind: PeriodKind, settings: PomodoroSettings): number {
  const minutes = kind === "work" ? settings.workDuration : kind === "shortBreak" ? settings.shortBreakDuration : settings.longBreakDuration;
  return minutes * 60;
}

export interface NextStep {
  sessionsCompleted: number;
  next: PeriodKind | "idle";
}

// What follows the end of a period of `status`: a work period counts as completed, then a
// break starts only when breaks start by themselves (long after every fourth), and after a
// break work starts only when work periods start by themselves. Null when no period was
// running (idle or paused): nothing follows.
export function afterPeriod(status: PomodoroStatus, sessionsCompleted: number, settings: PomodoroSettings): NextStep | null {
  if (status === "work") {
    const count = sessionsCompleted + 1;
    const breakKind = count % sessionsPerLongBreak === 0 ? "longBreak" : "shortBreak";
    return { sessionsCompleted: count, next: settings.autoStartBreaks ? breakKind : "idle" };
  }
  if (status === "shortBreak" || status === "longBreak") {
    return { sessionsCompleted, next: settings.autoStartPomodoros ? "work" : "idle" };
  }
  return null;
}

// Whole seconds from `now` to `endsAt` (both in ms), rounded up, never below 0.
export function secondsUntil(endsAt: number, now: number): number {
  return Math.max(0, Math.ceil((endsAt - now) / 1000));
}

// The share (0–1) of a running period already passed; 0 while paused or idle.
export function elapsedShare(status: PomodoroStatus, timeRemaining: number, totalSeconds: number): number {
  if (!isPeriod(status) || totalSeconds <= 0) return 0;
  return Math.min(1, Math.max(0, (totalSeconds - timeRemaining) / totalSeconds));
}

// "mm:ss", minutes padded to two digits and allowed past 99.
export function formatClock(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const pad = (n: number) => String(n).padStart(2, "0");
  return pad(Math.floor(whole / 60)) + ":" + pad(whole % 60);
}

export function completionNotice(kind: PeriodKind): { title: string; body: string } {
  return kind === "work"
    ? { title: "✅ Session de travail terminée !", body: "Temps de prendre une pause." }
    : { title: "☕ Pause terminée !", body: "Prêt à reprendre le travail ?" };
}

// Work red, short break green, long break blue, paused yellow; idle grey.
export const statusColors: Record<PomodoroStatus, string> = {
  work: "#ef4444",
  shortBreak: "#10b981",
  longBreak: "#3b82f6",
  paused: "#eab308",
  idle: "#94a3b8",
};
