// The timer's settings: their defaults, the allowed range of each duration (in minutes), how a
// stored set is read back (anything unreadable or out of range takes its default) and how a
// typed duration becomes a number. Pure.

export interface PomodoroSettings {
  workDuration: number;
  shortBreakDuration: number;
  longBreakDuration: number;
  autoStartBreaks: boolean;
  autoStartPomodoros: boolean;
  soundEnabled: boolean;
  notificationsEnabled: boolean;
}

export const settingsStorageKey = "pomodoro_settings";

export const defaultPomodoroSettings: PomodoroSettings = {
  workDuration: 25, shortBreakDuration: 5, longBreakDuration: 15,
  autoStartBreaks: false, autoStartPomodoros: false, soundEnabled: true, notificationsEnabled: true,
};

export type DurationKey = "workDuration" | "shortBreakDuration" | "longBreakDuration";

export const durationLimits: Record<DurationKey, { min: number; max: number }> = {
  workDuration: { min: 1, max: 120 },
  shortBreakDuration: { min: 1, max: 30 },
  longBreakDuration: { min: 1, max: 60 },
};

const switchKeys = ["autoStartBreaks", "autoStartPomodoros", "soundEnabled", "notificationsEnabled"] as const;

function isDuration(key: DurationKey, value: unknown): value is number {
  const { min, max } = durationLimits[key];
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;
}

// A full set from anything: each key keeps its value when it has the right type and range,
// and takes its default otherwise.
export function validSettings(candidate: unknown): PomodoroSettings {
  const source = typeof candidate === "object" && candidate !== null ? (candidate as Record<string, unknown>) : {};
  const settings = { ...defaultPomodoroSettings };
  for (const key of Object.keys(durationLimits) as DurationKey[]) {
    const value = source[key];
    if (isDuration(key, value)) settings[key] = value;
  }
  for (const key of switchKeys) {
    const value = source[key];
    if (typeof value === "boolean") settings[key] = value;
  }
  return settings;
}

// The stored set (JSON text, or null when nothing is stored); invalid JSON gives the defaults.
export function parseSettings(text: string | null): PomodoroSettings {
  if (text === null) return { ...defaultPomodoroSettings };
  try {
    return validSettings(JSON.parse(text));
  } catch {
    return { ...defaultPomodoroSettings };
  }
}

// A duration typed in a field: empty or not a number gives the default; otherwise the whole
// number of minutes nearest to it, brought into the allowed range.
export function durationFromEntry(key: DurationKey, text: string): number {
  const trimmed = text.trim();
  const value = trimmed === "" ? Number.NaN : Number(trimmed.replace(",", "."));
  if (!Number.isFinite(value)) return defaultPomodoroSettings[key];
  const { min, max } = durationLimits[key];
  return Math.min(max, Math.max(min, Math.round(value)));
}
