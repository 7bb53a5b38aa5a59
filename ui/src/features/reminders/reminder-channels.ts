// The notification channels the reminder dialog offers. Only the system notification is
// delivered today; "email" ("Email") and "both" ("Les deux") join this list once the core
// sends reminder e-mails.
import type { NotificationChannel } from "../../stores/record-types";

export interface ReminderChannel {
  value: NotificationChannel;
  label: string;
}

export const reminderChannels: readonly ReminderChannel[] = [{ value: "browser", label: "Navigateur" }];

export const defaultReminderChannel: NotificationChannel = "browser";
