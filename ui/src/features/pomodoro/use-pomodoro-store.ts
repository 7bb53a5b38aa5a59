// usePomodoroStore: the work timer (placeholder until it is built; the shape is the agreed one).
import { create } from "zustand";

export type PomodoroStatus = "idle" | "work" | "shortBreak" | "longBreak" | "paused";

export interface PomodoroSettings {
  workDuration: number;
  shortBreakDuration: number;
  longBreakDuration: number;
  autoStartBreaks: boolean;
  autoStartPomodoros: boolean;
  soundEnabled: boolean;
  notificationsEnabled: boolean;
}

export interface PomodoroState {
  status: PomodoroStatus;
  timeRemaining: number;
  currentTaskId: string | null;
  sessionsCompleted: number;
  settings: PomodoroSettings;
  isFocusMode: boolean;
  startWork(taskId?: string | null): void;
  startBreak(kind: "short" | "long"): void;
  pause(): void;
  resume(): void;
  stop(): Promise<void>;
  skip(): void;
  tick(): void;
  updateSettings(changes: Partial<PomodoroSettings>): void;
  setFocusMode(on: boolean): void;
}

export const defaultPomodoroSettings: PomodoroSettings = {
  workDuration: 25, shortBreakDuration: 5, longBreakDuration: 15,
  autoStartBreaks: false, autoStartPomodoros: false, soundEnabled: true, notificationsEnabled: true,
};

export const usePomodoroStore = create<PomodoroState>()(() => ({
  status: "idle", timeRemaining: 0, currentTaskId: null, sessionsCompleted: 0,
  settings: defaultPomodoroSettings, isFocusMode: false,
  startWork: () => {}, startBreak: () => {}, pause: () => {}, resume: () => {},
  stop: async () => {}, skip: () => {}, tick: () => {}, updateSettings: () => {}, setFocusMode: () => {},
}));
