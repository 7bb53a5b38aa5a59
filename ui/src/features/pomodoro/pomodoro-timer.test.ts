import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPomodoroStore, type SessionRecord } from "./pomodoro-timer";
import type { PomodoroSettings } from "./pomodoro-settings";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2025-06-02T09:00:00Z"));
});
afterEach(() => vi.useRealTimers());

// A timer whose environment records what it was asked to do.
function harness({ settings, recordFails = false }: { settings?: Partial<PomodoroSettings>; recordFails?: boolean } = {}) {
  const seen = {
    records: [] as SessionRecord[], notices: [] as string[], sounds: 0, vibrations: 0,
    stored: new Map<string, string>(settings ? [["pomodoro_settings", JSON.stringify(settings)]] : []),
  };
  let onVisible = () => {};
  const store = createPomodoroStore({
    readStored: (key) => seen.stored.get(key) ?? null,
    store: (key, text) => void seen.stored.set(key, text),
    recordSession: async (session) => {
      seen.records.push(session);
      if (recordFails) throw new Error("hors ligne");
    },
    notify: (title, body) => void seen.notices.push(title + " " + body),
    playSound: () => void seen.sounds++,
    vibrate: () => void seen.vibrations++,
    onVisible: (run) => { onVisible = run; },
  });
  return { store, seen, state: () => store.getState(), becomeVisible: () => onVisible() };
}

const minutes = (n: number) => n * 60_000;

describe("a work period", () => {
  it("counts down from the end instant and, when it runs out, notifies, records a complete session and goes idle", async () => {
    const { state, seen } = harness();
    state().startWork("task-1");
    expect(state()).toMatchObject({ status: "work", timeRemaining: 1500, currentTaskId: "task-1" });
    await vi.advanceTimersByTimeAsync(minutes(10) + 400);
    expect(state().timeRemaining).toBe(900);
    await vi.advanceTimersByTimeAsync(minutes(15));
    expect(seen.records).toEqual([{ taskId: "task-1", plannedSeconds: 1500, remainingSeconds: 0 }]);
    expect(seen.notices).toEqual(["✅ Session de travail terminée ! Temps de prendre une pause."]);
    expect([seen.sounds, seen.vibrations]).toEqual([1, 1]);
    expect(state()).toMatchObject({ status: "idle", timeRemaining: 0, currentTaskId: null, sessionsCompleted: 1 });
    await vi.advanceTimersByTimeAsync(minutes(30));
    expect(seen.records).toHaveLength(1);
  });

  it("keeps real time while ticks are held back (a throttled tab) and catches up when the page is shown", () => {
    const { state, becomeVisible } = harness();
    state().startWork();
    vi.setSystemTime(Date.now() + minutes(20));   // twenty minutes pass without a single tick
    expect(state().timeRemaining).toBe(1500);
    becomeVisible();
    expect(state().timeRemaining).toBe(300);
  });

  it("counts once when several ticks find it over in the same moment", () => {
    const { state, seen, becomeVisible } = harness();
    state().startWork();
    vi.setSystemTime(Date.now() + minutes(26));
    state().tick();
    becomeVisible();
    state().tick();
    expect(state().sessionsCompleted).toBe(1);
    expect(seen.records).toHaveLength(1);
  });

  it("with sound and notifications off, ends without notice, sound or vibration", async () => {
    const { state, seen } = harness({ settings: { workDuration: 1, soundEnabled: false, notificationsEnabled: false } });
    state().startWork();
    await vi.advanceTimersByTimeAsync(minutes(1));
    expect([seen.notices.length, seen.sounds, seen.vibrations, seen.records.length]).toEqual([0, 0, 0, 1]);
  });
});

describe("breaks and what follows", () => {
  it("a break that runs out gives the break notice, records nothing, and starts work when work starts by itself", async () => {
    const { state, seen } = harness({ settings: { shortBreakDuration: 1, autoStartPomodoros: true } });
    state().startBreak("short");
    expect(state()).toMatchObject({ status: "shortBreak", timeRemaining: 60, currentTaskId: null });
    await vi.advanceTimersByTimeAsync(minutes(1));
    expect(seen.notices).toEqual(["☕ Pause terminée ! Prêt à reprendre le travail ?"]);
    expect(seen.records).toEqual([]);
    expect(state()).toMatchObject({ status: "work", timeRemaining: 1500, currentTaskId: null, sessionsCompleted: 0 });
  });

  it("with breaks starting by themselves, each fourth completed work period leads to a long break", async () => {
    const { state } = harness({ settings: { workDuration: 1, autoStartBreaks: true } });
    const followers: string[] = [];
    for (let i = 0; i < 4; i++) {
      state().startWork();
      await vi.advanceTimersByTimeAsync(minutes(1));
      followers.push(state().status + " " + state().timeRemaining);
    }
    expect(followers).toEqual(["shortBreak 300", "shortBreak 300", "shortBreak 300", "longBreak 900"]);
    expect(state().sessionsCompleted).toBe(4);
  });

  it("skip ends work as completed without recording it; on a paused period it changes nothing", () => {
    const { state, seen } = harness({ settings: { autoStartBreaks: true } });
    state().startWork("task-1");
    state().skip();
    expect(state()).toMatchObject({ status: "shortBreak", timeRemaining: 300, currentTaskId: null, sessionsCompleted: 1 });
    state().pause();
    state().skip();
    expect(state()).toMatchObject({ status: "paused", pausedKind: "shortBreak", timeRemaining: 300, sessionsCompleted: 1 });
    expect(seen.records).toEqual([]);
  });
});

describe("pause, resume and stop", () => {
  it("a paused break keeps its time while paused and resumes as the same break", async () => {
    const { state } = harness();
    state().startBreak("long");
    await vi.advanceTimersByTimeAsync(minutes(1) + 500);
    state().pause();
    expect(state()).toMatchObject({ status: "paused", pausedKind: "longBreak", timeRemaining: 840, endsAt: null });
    await vi.advanceTimersByTimeAsync(minutes(10));
    expect(state().timeRemaining).toBe(840);
    state().resume();
    expect(state()).toMatchObject({ status: "longBreak", timeRemaining: 840 });
    await vi.advanceTimersByTimeAsync(minutes(13));
    expect(state().timeRemaining).toBe(60);
  });

  it("resume does nothing unless paused, pause nothing unless running", () => {
    const { state } = harness();
    state().resume();
    state().pause();
    expect(state()).toMatchObject({ status: "idle", pausedKind: null });
    state().startWork();
    state().resume();
    expect(state().status).toBe("work");
  });

  it("stopping work after some time records an interrupted session with the time left", async () => {
    const { state, seen } = harness();
    state().startWork("task-2");
    await vi.advanceTimersByTimeAsync(minutes(7) + 300);
    await state().stop();
    expect(seen.records).toEqual([{ taskId: "task-2", plannedSeconds: 1500, remainingSeconds: 1080 }]);
    expect(state()).toMatchObject({ status: "idle", timeRemaining: 0, currentTaskId: null, sessionsCompleted: 0 });
  });

  it.each<[string, (s: ReturnType<typeof harness>["state"]) => Promise<void>]>([
    ["work just started", async (state) => state().startWork("task-3")],
    ["a running break", async (state) => {
      state().startBreak("short");
      await vi.advanceTimersByTimeAsync(minutes(2));
    }],
    ["paused work", async (state) => {
      state().startWork("task-3");
      await vi.advanceTimersByTimeAsync(minutes(2));
      state().pause();
    }],
  ])("stopping %s records nothing", async (_, prepare) => {
    const { state, seen } = harness();
    await prepare(state);
    await state().stop();
    expect(seen.records).toEqual([]);
    expect(state().status).toBe("idle");
    await vi.advanceTimersByTimeAsync(minutes(30));
    expect(state().status).toBe("idle");
  });

  it("stopping after the end instant, before any tick saw it, counts the period as completed", async () => {
    const { state, seen } = harness();
    state().startWork("task-4");
    vi.setSystemTime(Date.now() + minutes(30));
    await state().stop();
    expect(seen.records).toEqual([{ taskId: "task-4", plannedSeconds: 1500, remainingSeconds: 0 }]);
    expect(state()).toMatchObject({ status: "idle", sessionsCompleted: 1 });
  });

  it("a failed recording is silent and the timer still goes idle", async () => {
    const { state, seen } = harness({ recordFails: true });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    state().startWork();
    await vi.advanceTimersByTimeAsync(minutes(3));
    await expect(state().stop()).resolves.toBeUndefined();
    expect(seen.records).toHaveLength(1);
    expect(state().status).toBe("idle");
    errors.mockRestore();
  });
});

describe("settings", () => {
  it("are read at start, and a change writes the whole set back", () => {
    const { state, seen } = harness({ settings: { workDuration: 50 } });
    expect(state().settings.workDuration).toBe(50);
    state().updateSettings({ shortBreakDuration: 10, soundEnabled: false });
    expect(JSON.parse(seen.stored.get("pomodoro_settings")!)).toEqual({
      workDuration: 50, shortBreakDuration: 10, longBreakDuration: 15,
      autoStartBreaks: false, autoStartPomodoros: false, soundEnabled: false, notificationsEnabled: true,
    });
    state().startWork();
    expect(state().timeRemaining).toBe(3000);
  });
});
