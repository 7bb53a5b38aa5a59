// Tells which notifications just arrived, so that only those are announced: unread ones whose
// id the watch has never seen. The first load only tells what was already there: until
// `settle` is given it, every list seen is remembered and nothing is reported. Pure.
import type { ResourceNotification } from "../../stores/record-types";

export class ArrivalWatch {
  private readonly seen = new Set<string>();
  private settled = false;

  // The list as the first load left it: all of it counts as already there.
  settle(notifications: readonly ResourceNotification[]): void {
    this.remember(notifications);
    this.settled = true;
  }

  // The unread notifications of `notifications` never seen before (none until settled).
  next(notifications: readonly ResourceNotification[]): ResourceNotification[] {
    const arrivals = this.settled
      ? notifications.filter((notification) => !notification.read && !this.seen.has(notification.id))
      : [];
    this.remember(notifications);
    return arrivals;
  }

  private remember(notifications: readonly ResourceNotification[]): void {
    for (const notification of notifications) this.seen.add(notification.id);
  }
}
