// usePomodoroStore: the app's one work timer (see pomodoro-timer.ts), wired to the browser: its
// settings in localStorage, finished and stopped work periods recorded by the core
// (pomodoro.recordSession), the app's notifier, the completion sound, the vibration and the
// page's visibility. askForNotificationsOnce asks for the notification permission at start.
import { invoke } from "../../bridge";
import { reminderNotifier } from "../reminders/reminder-notifier";
import { playCompletionSound } from "./completion-sound";
import { createPomodoroStore, type PomodoroEnvironment } from "./pomodoro-timer";

export type { PomodoroState } from "./pomodoro-timer";
export type { PeriodKind, PomodoroStatus } from "./pomodoro-rules";
export { defaultPomodoroSettings, type PomodoroSettings } from "./pomodoro-settings";

const browserEnvironment: PomodoroEnvironment = {
  readStored: (key) => {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  store: (key, text) => localStorage.setItem(key, text),
  recordSession: (session) => invoke("pomodoro.recordSession", session),
  notify: (title, body) => void reminderNotifier.show(title, { body }),
  playSound: () => void playCompletionSound(),
  vibrate: (pattern) => {
    if (typeof navigator.vibrate === "function") navigator.vibrate(pattern);
  },
  onVisible: (run) => document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") run();
  }),
};

export const usePomodoroStore = createPomodoroStore(browserEnvironment);

let permissionAsked = false;

// Asks for the notification permission when it was never answered; once per app start.
export function askForNotificationsOnce(): void {
  if (permissionAsked) return;
  permissionAsked = true;
  if (reminderNotifier.isSupported() && reminderNotifier.getPermission() === "default") {
    void reminderNotifier.requestPermission();
  }
}
