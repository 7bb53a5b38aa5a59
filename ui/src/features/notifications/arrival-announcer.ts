// Announces new notifications as system notifications while the window is in the background,
// through the app's one notifier (which shows nothing unless the permission is granted; the
// permission is asked elsewhere, never here). A click brings the window forward and opens the
// notification's entry.
import type { ResourceNotification } from "../../stores/record-types";
import type { ReminderNotifier } from "../reminders/reminder-notifier";
import { arrivalNotice } from "./notification-text";

export interface ArrivalEnvironment {
  notifier: Pick<ReminderNotifier, "show">;
  windowHasFocus(): boolean;
  focusWindow(): void;
  openEntry(notification: ResourceNotification): void;
}

// Shows one system notification per arrival unless the window has the focus; how many were shown.
export function announceArrivals(arrivals: readonly ResourceNotification[], env: ArrivalEnvironment): number {
  if (arrivals.length === 0 || env.windowHasFocus()) return 0;
  let shown = 0;
  for (const notification of arrivals) {
    const notice = arrivalNotice(notification);
    const shownNotice = env.notifier.show(notice.title, notice.options);
    if (!shownNotice) continue;
    shown += 1;
    shownNotice.onclick = () => {
      env.focusWindow();
      env.openEntry(notification);
      shownNotice.close();
    };
  }
  return shown;
}
