// The one reminder notifier of the interface, on the browser's Notification API: the desktop
// window's web view shows these as system notifications (the host grants the permission) and
// the web edition as browser notifications. It shows task reminders that come due, marks each
// sent only once it was shown, and never shows one twice in a session. Page event loop only.
import type { DueReminder } from "../../stores/record-types";
import { notificationIcon, shouldShow, taskPath, taskReminderNotice } from "./reminder-notice";
import { useReminderStore } from "./use-reminder-store";

export type Permission = "default" | "granted" | "denied";

// What the notifier needs of the notification platform (the browser's `Notification`).
export interface NotificationPlatform {
  readonly permission: NotificationPermission;
  requestPermission(): Promise<NotificationPermission>;
  new (title: string, options?: NotificationOptions): Notification;
}

export interface NotifierEnvironment {
  // The platform's notifications, or undefined when it has none.
  platform(): NotificationPlatform | undefined;
  // The reminders to show now, each with its task.
  dueReminders(): Promise<DueReminder[]>;
  markSent(reminderId: string): Promise<void>;
  focusWindow(): void;
  openPath(path: string): void;
  after(ms: number, run: () => void): void;
}

const autoCloseMs = 10_000;

export class ReminderNotifier {
  private readonly shownIds = new Set<string>();
  private navigate: ((path: string) => void) | null = null;

  constructor(private readonly env: NotifierEnvironment) {}

  isSupported(): boolean {
    return this.env.platform() !== undefined;
  }

  // "denied" when notifications are unsupported.
  getPermission(): Permission {
    return this.env.platform()?.permission ?? "denied";
  }

  // Asks the platform; the new permission, "denied" when unsupported or when asking fails.
  async requestPermission(): Promise<Permission> {
    const platform = this.env.platform();
    if (!platform) return "denied";
    try {
      return await platform.requestPermission();
    } catch (error) {
      console.error("[Notifier] Error asking for the notification permission:", error);
      return "denied";
    }
  }

  // Clicks on task reminders go through `navigate` (the router's) while one is set.
  setNavigator(navigate: ((path: string) => void) | null): void {
    this.navigate = navigate;
  }

  // The notification shown, or null when it could not be (unsupported, not granted, refused).
  show(title: string, options: NotificationOptions = {}): Notification | null {
    const platform = this.env.platform();
    if (!platform || platform.permission !== "granted") return null;
    try {
      const notification = new platform(title, { icon: notificationIcon, badge: notificationIcon, ...options });
      if (!options.requireInteraction) this.env.after(autoCloseMs, () => notification.close());
      return notification;
    } catch (error) {
      console.error("[Notifier] Error showing a notification:", error);
      return null;
    }
  }

  // Shows a task's reminder; a click brings the window forward and opens the task. True when shown.
  showTaskReminder(taskTitle: string, taskId: string, dueDate?: string | null): boolean {
    const notice = taskReminderNotice(taskTitle, taskId, dueDate);
    const notification = this.show(notice.title, notice.options);
    if (!notification) return false;
    notification.onclick = () => {
      this.env.focusWindow();
      (this.navigate ?? this.env.openPath)(taskPath(taskId));
      notification.close();
    };
    return true;
  }

  showSimple(title: string, body: string): boolean {
    return this.show(title, { body }) !== null;
  }

  // Shows every due reminder not yet shown and marks it sent; a reminder whose notification
  // could not be shown stays unsent for a later check. Failures end the check quietly.
  async checkReminders(): Promise<void> {
    if (!this.isSupported() || this.getPermission() !== "granted") return;
    let due: DueReminder[];
    try {
      due = await this.env.dueReminders();
    } catch (error) {
      console.error("[Notifier] Error reading the due reminders:", error);
      return;
    }
    for (const item of due) {
      // Checked here, not before the loop: a check running alongside may have shown it meanwhile.
      if (!shouldShow(item, this.shownIds)) continue;
      if (!this.showTaskReminder(item.task.title, item.task.id, item.task.due_date)) continue;
      this.shownIds.add(item.reminder.id);
      await this.env.markSent(item.reminder.id).catch((error: unknown) => console.error("[Notifier] Error marking a reminder sent:", error));
    }
  }
}

const browserEnvironment: NotifierEnvironment = {
  platform: () => (typeof window !== "undefined" && "Notification" in window ? window.Notification : undefined),
  dueReminders: () => useReminderStore.getState().dueReminders(),
  markSent: (reminderId) => useReminderStore.getState().updateReminder(reminderId, { is_sent: true }),
  focusWindow: () => window.focus(),
  openPath: (path) => window.location.assign(path),
  after: (ms, run) => {
    setTimeout(run, ms);
  },
};

// The notifier every part of the interface uses.
export const reminderNotifier = new ReminderNotifier(browserEnvironment);
