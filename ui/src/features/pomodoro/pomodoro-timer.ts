// createPomodoroStore: the work timer's state machine as a zustand store. A running period is
// held as the instant it ends, and the time left is computed from that instant on every tick
// (and when the page becomes visible again), never counted down, so a throttled background tab
// does not slow the timer. Everything outside the machine (stored settings, the core, the
// notification, the sound, the vibration, the page's visibility) comes through the
// environment, whose failures never stop the timer.
import { create } from "zustand";
import {
  afterPeriod, completionNotice, isPeriod, periodSeconds, secondsUntil,
  type PeriodKind, type PomodoroStatus,
} from "./pomodoro-rules";
import { parseSettings, settingsStorageKey, validSettings, type PomodoroSettings } from "./pomodoro-settings";

export interface SessionRecord {
  taskId: string | null;
  plannedSeconds: number;
  remainingSeconds: number;
}

export interface PomodoroEnvironment {
  readStored(key: string): string | null;
  store(key: string, text: string): void;
  recordSession(session: SessionRecord): Promise<unknown>;
  notify(title: string, body: string): void;
  playSound(): void;
  vibrate(pattern: number[]): void;
  // Calls `run` each time the page becomes visible again.
  onVisible(run: () => void): void;
}

export interface PomodoroState {
  status: PomodoroStatus;
  timeRemaining: number;              // whole seconds
  currentTaskId: string | null;
  sessionsCompleted: number;          // since the app started
  settings: PomodoroSettings;
  isFocusMode: boolean;
  endsAt: number | null;              // end instant (ms) of the running period; null otherwise
  periodSeconds: number;              // full length of the running or paused period
  pausedKind: PeriodKind | null;      // what the paused period was
  startWork(taskId?: string | null): void;
  startBreak(kind: "short" | "long"): void;
  pause(): void;
  resume(): void;
  // Ends the period; a work period in which some time passed is recorded as interrupted.
  stop(): Promise<void>;
  skip(): void;
  tick(): void;
  updateSettings(changes: Partial<PomodoroSettings>): void;
  setFocusMode(on: boolean): void;
}

export const tickMs = 250;
const vibration = [200, 100, 200];

function quietly(what: string, run: () => void): void {
  try {
    run();
  } catch (error) {
    console.error("[Pomodoro] Error " + what + ":", error);
  }
}

export function createPomodoroStore(env: PomodoroEnvironment) {
  let countdown: ReturnType<typeof setInterval> | undefined;
  const stopCountdown = () => {
    clearInterval(countdown);
    countdown = undefined;
  };

  const store = create<PomodoroState>()((set, get) => {
    const runFor = (kind: PeriodKind, seconds: number) => {
      stopCountdown();
      set({ status: kind, timeRemaining: seconds, endsAt: Date.now() + seconds * 1000, pausedKind: null });
      countdown = setInterval(() => get().tick(), tickMs);
    };

    const startPeriod = (kind: PeriodKind, taskId: string | null) => {
      const seconds = periodSeconds(kind, get().settings);
      set({ currentTaskId: taskId, periodSeconds: seconds });
      runFor(kind, seconds);
    };

    const goIdle = () => {
      stopCountdown();
      set({ status: "idle", timeRemaining: 0, currentTaskId: null, endsAt: null, periodSeconds: 0, pausedKind: null });
    };

    // Stops the countdown, keeping the time left of the period (its status is left as it is).
    const halt = () => {
      stopCountdown();
      const { endsAt } = get();
      if (endsAt !== null) set({ timeRemaining: secondsUntil(endsAt, Date.now()), endsAt: null });
    };

    const record = async (session: SessionRecord) => {
      try {
        await env.recordSession(session);
      } catch (error) {
        console.error("[Pomodoro] Error recording a session:", error);
      }
    };

    // The period ran out. The countdown stops and the end instant is cleared first, so a second
    // tick in the same moment finds nothing running and the period counts once.
    const finish = (kind: PeriodKind) => {
      const { settings, currentTaskId, periodSeconds: planned } = get();
      stopCountdown();
      set({ timeRemaining: 0, endsAt: null });
      const notice = completionNotice(kind);
      if (settings.notificationsEnabled) quietly("notifying", () => env.notify(notice.title, notice.body));
      if (settings.soundEnabled) quietly("playing the sound", () => env.playSound());
      if (settings.notificationsEnabled) quietly("vibrating", () => env.vibrate(vibration));
      if (kind === "work") void record({ taskId: currentTaskId, plannedSeconds: planned, remainingSeconds: 0 });
      get().skip();
    };

    return {
      status: "idle",
      timeRemaining: 0,
      currentTaskId: null,
      sessionsCompleted: 0,
      settings: parseSettings(env.readStored(settingsStorageKey)),
      isFocusMode: false,
      endsAt: null,
      periodSeconds: 0,
      pausedKind: null,

      startWork: (taskId) => startPeriod("work", taskId ?? null),
      startBreak: (kind) => startPeriod(kind === "long" ? "longBreak" : "shortBreak", null),

      pause: () => {
        get().tick();   // a period already over finishes as such instead of pausing at 00:00
        const { status } = get();
        if (!isPeriod(status)) return;
        halt();
        set({ status: "paused", pausedKind: status });
      },

      resume: () => {
        const { status, pausedKind, timeRemaining } = get();
        if (status !== "paused" || !pausedKind) return;
        runFor(pausedKind, timeRemaining);
      },

      stop: async () => {
        get().tick();   // a work period already over counts as completed, not as interrupted
        halt();
        const { status, timeRemaining, currentTaskId, periodSeconds: planned } = get();
        goIdle();
        if (status === "work" && timeRemaining < planned) {
          await record({ taskId: currentTaskId, plannedSeconds: planned, remainingSeconds: timeRemaining });
        }
      },

      skip: () => {
        const { status, sessionsCompleted, settings } = get();
        halt();
        const step = afterPeriod(status, sessionsCompleted, settings);
        if (!step) return;
        set({ sessionsCompleted: step.sessionsCompleted });
        if (step.next === "idle") goIdle();
        else startPeriod(step.next, null);
      },

      tick: () => {
        const { status, endsAt, timeRemaining } = get();
        if (endsAt === null || !isPeriod(status)) return;
        const left = secondsUntil(endsAt, Date.now());
        if (left > 0) {
          if (left !== timeRemaining) set({ timeRemaining: left });
          return;
        }
        finish(status);
      },

      updateSettings: (changes) => {
        const settings = validSettings({ ...get().settings, ...changes });
        set({ settings });
        quietly("saving the settings", () => env.store(settingsStorageKey, JSON.stringify(settings)));
      },

      setFocusMode: (on) => set({ isFocusMode: on }),
    };
  });

  quietly("watching the page's visibility", () => env.onVisible(() => store.getState().tick()));
  return store;
}
