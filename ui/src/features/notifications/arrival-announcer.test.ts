import { describe, expect, it } from "vitest";
import { ReminderNotifier, type NotificationPlatform } from "../reminders/reminder-notifier";
import { announceArrivals } from "./arrival-announcer";
import { notification } from "./notification-fixtures";

// The app's notifier on a fake platform that records what it shows.
function harness(options: { permission?: NotificationPermission; focused?: boolean } = {}) {
  const shown: { title: string; body?: string; click: () => void; closed: boolean }[] = [];
  class FakeNotification {
    static permission = options.permission ?? "granted";
    static requestPermission = () => { throw new Error("the bell never asks"); };
    onclick: (() => void) | null = null;
    private readonly record;
    constructor(title: string, init?: NotificationOptions) {
      this.record = { title, body: init?.body, click: () => this.onclick?.(), closed: false };
      shown.push(this.record);
    }
    close() { this.record.closed = true; }
  }
  const notifier = new ReminderNotifier({
    platform: () => FakeNotification as unknown as NotificationPlatform,
    dueReminders: async () => [], markSent: async () => {}, focusWindow: () => {}, openPath: () => {}, after: () => {},
  });
  const log: string[] = [];
  const env = {
    notifier,
    windowHasFocus: () => options.focused ?? false,
    focusWindow: () => log.push("focus"),
    openEntry: (opened: { id: string }) => log.push("open " + opened.id),
  };
  return { shown, log, env };
}

describe("announcing arrivals", () => {
  const arrivals = [notification("s"), notification("m", { notification_type: "mention", resource_type: "task", content: "Vu @a" })];

  it("shows one system notification per arrival in a background window; a click focuses and opens the entry", () => {
    const { shown, log, env } = harness();
    expect(announceArrivals(arrivals, env)).toBe(2);
    expect(shown.map(({ title, body }) => [title, body])).toEqual([
      ["Shared with you: note", undefined],
      ["You were mentioned in a task", "Vu @a"],
    ]);
    shown[1].click();
    expect(log).toEqual(["focus", "open m"]);
    expect(shown.map(({ closed }) => closed)).toEqual([false, true]);
  });

  it.each([
    ["the window has the focus", { focused: true }],
    ["the permission is not granted", { permission: "default" as const }],
    ["the permission was denied", { permission: "denied" as const }],
  ])("shows nothing when %s", (_name, options) => {
    const { shown, env } = harness(options);
    expect(announceArrivals(arrivals, env)).toBe(0);
    expect(shown).toEqual([]);
  });
});
