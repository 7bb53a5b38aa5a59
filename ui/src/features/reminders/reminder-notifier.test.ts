import { beforeEach, describe, expect, it } from "vitest";
import type { DueReminder } from "../../stores/record-types";
import { taskReminderNotice } from "./reminder-notice";
import { ReminderNotifier, type NotificationPlatform, type NotifierEnvironment } from "./reminder-notifier";

describe("task reminder notification", () => {
  it.each([
    ["with a due date", new Date(2026, 2, 9, 14, 30).toISOString(), "Échéance: 9 mars à 14:30"],
    ["without one", null, "Une tâche nécessite votre attention"],
    ["with an unreadable one", "demain", "Une tâche nécessite votre attention"],
  ])("%s", (_name, dueDate, body) => {
    expect(taskReminderNotice("Payer le loyer", "t1", dueDate)).toEqual({
      title: "⏰ Rappel: Payer le loyer",
      options: { body, tag: "task-reminder-t1", data: { taskId: "t1", type: "task-reminder" }, requireInteraction: true },
    });
  });
});

// A fake platform recording what was shown; titles in `failOn` make the constructor throw.
function fakePlatform(permission: NotificationPermission, failOn: string[] = []) {
  const shown: { title: string; options?: NotificationOptions; closed: boolean; onclick?: () => void }[] = [];
  class FakeNotification {
    static permission = permission;
    static requestPermission = async () => permission;
    onclick: (() => void) | null = null;
    private readonly record;
    constructor(title: string, options?: NotificationOptions) {
      if (failOn.includes(title)) throw new Error("refused");
      this.record = { title, options, closed: false, onclick: () => this.onclick?.() };
      shown.push(this.record);
    }
    close() { this.record.closed = true; }
  }
  return { platform: FakeNotification as unknown as NotificationPlatform, shown };
}

function due(id: string, title: string, changes: Partial<DueReminder["reminder"]> = {}): DueReminder {
  return {
    reminder: { id, task_id: "task-" + id, reminder_time: "2026-03-09T09:00:00Z", notification_type: "browser", is_sent: false, is_dismissed: false, ...changes },
    task: { id: "task-" + id, title, due_date: null },
  };
}

interface Harness {
  notifier: ReminderNotifier;
  shown: ReturnType<typeof fakePlatform>["shown"];
  sent: string[];
  timers: { ms: number; run: () => void }[];
  opened: string[];
  focused: number;
}

function harness(options: { permission?: NotificationPermission; supported?: boolean; due?: DueReminder[]; failOn?: string[]; markSentFails?: boolean; dueFails?: boolean } = {}): Harness {
  const { platform, shown } = fakePlatform(options.permission ?? "granted", options.failOn);
  const h = { shown, sent: [] as string[], timers: [] as Harness["timers"], opened: [] as string[], focused: 0 } as Harness;
  const env: NotifierEnvironment = {
    platform: () => (options.supported === false ? undefined : platform),
    dueReminders: async () => {
      if (options.dueFails) throw new Error("offline");
      return options.due ?? [];
    },
    markSent: async (id) => {
      if (options.markSentFails) throw new Error("write failed");
      h.sent.push(id);
    },
    focusWindow: () => { h.focused += 1; },
    openPath: (path) => h.opened.push(path),
    after: (ms, run) => h.timers.push({ ms, run }),
  };
  h.notifier = new ReminderNotifier(env);
  return h;
}

describe("checking reminders", () => {
  let list: DueReminder[];
  beforeEach(() => {
    list = [due("r1", "Appeler Léa"), due("r2", "Déjà envoyé", { is_sent: true }), due("r3", "Mis de côté", { is_dismissed: true })];
  });

  it("shows each unsent, undismissed reminder and marks it sent", async () => {
    const h = harness({ due: list });
    await h.notifier.checkReminders();
    expect(h.shown.map((n) => n.title)).toEqual(["⏰ Rappel: Appeler Léa"]);
    expect(h.shown[0].options).toMatchObject({ icon: "/icon-192x192.png", badge: "/icon-192x192.png", requireInteraction: true });
    expect(h.sent).toEqual(["r1"]);
    expect(h.timers).toEqual([]); // a reminder stays until the user acts on it
  });

  it.each([
    ["permission not asked yet", { permission: "default" as const }],
    ["permission denied", { permission: "denied" as const }],
    ["no notifications on the platform", { supported: false }],
    ["due reminders cannot be read", { dueFails: true }],
  ])("does nothing when %s", async (_name, options) => {
    const h = harness({ due: list, ...options });
    await expect(h.notifier.checkReminders()).resolves.toBeUndefined();
    expect(h.shown).toEqual([]);
    expect(h.sent).toEqual([]);
  });

  it("leaves a reminder unsent when its notification cannot be shown, and goes on with the others", async () => {
    const h = harness({ due: [due("r1", "Refusée"), due("r4", "Montrée")], failOn: ["⏰ Rappel: Refusée"] });
    await h.notifier.checkReminders();
    expect(h.shown.map((n) => n.title)).toEqual(["⏰ Rappel: Montrée"]);
    expect(h.sent).toEqual(["r4"]);
  });

  it("never shows a reminder twice in a session, even when marking it sent failed", async () => {
    const h = harness({ due: list, markSentFails: true });
    await h.notifier.checkReminders();
    await h.notifier.checkReminders();
    expect(h.shown.map((n) => n.title)).toEqual(["⏰ Rappel: Appeler Léa"]);
  });

  it("shows a reminder once when two checks overlap", async () => {
    const h = harness({ due: [due("r1", "Un"), due("r2", "Deux")] });
    await Promise.all([h.notifier.checkReminders(), h.notifier.checkReminders()]);
    expect(h.shown.map((n) => n.title).sort()).toEqual(["⏰ Rappel: Deux", "⏰ Rappel: Un"]);
  });
});

describe("showing notifications", () => {
  it("closes a plain notification after 10 seconds", () => {
    const h = harness();
    expect(h.notifier.showSimple("Synchronisé", "Tout est à jour")).toBe(true);
    expect(h.timers.map((t) => t.ms)).toEqual([10_000]);
    h.timers[0].run();
    expect(h.shown[0]).toMatchObject({ title: "Synchronisé", closed: true, options: { body: "Tout est à jour", icon: "/icon-192x192.png" } });
  });

  it("opens the task through the router on a click, bringing the window forward", () => {
    const h = harness();
    const routed: string[] = [];
    h.notifier.setNavigator((path) => routed.push(path));
    h.notifier.showTaskReminder("Appeler Léa", "t 1");
    h.shown[0].onclick?.();
    expect({ focused: h.focused, routed, opened: h.opened, closed: h.shown[0].closed }).toEqual({ focused: 1, routed: ["/tasks?id=t%201"], opened: [], closed: true });
  });

  it("reports the permission, \"denied\" when unsupported", async () => {
    expect(harness({ permission: "default" }).notifier.getPermission()).toBe("default");
    expect(harness({ supported: false }).notifier.getPermission()).toBe("denied");
    await expect(harness({ supported: false }).notifier.requestPermission()).resolves.toBe("denied");
  });
});
