// What the bell's buttons do. A failure is already in the store's `error` (the core sets it);
// here it is only written to the console, and opening an entry goes on to its page anyway.
import type { ResourceNotification } from "../../stores/record-types";
import { notificationPath } from "./notification-text";
import { useNotificationStore } from "./use-notification-store";

const store = () => useNotificationStore.getState();

// Writes a failed action to the console.
export function logFailure(what: string) {
  return (error: unknown) => console.error("[Notifications] Error " + what + ":", error);
}

export function markRead(id: string): Promise<void> {
  return store().markAsRead(id).catch(logFailure("marking a notification read"));
}

export function markAllRead(): Promise<void> {
  return store().markAllAsRead().catch(logFailure("marking every notification read"));
}

export function deleteOne(id: string): Promise<void> {
  return store().deleteNotification(id).catch(logFailure("deleting a notification"));
}

export function deleteAll(): Promise<void> {
  return store().deleteAllNotifications().catch(logFailure("deleting every notification"));
}

// Opens a notification's note or task: marks it read first when it is unread (waited for).
export async function openNotification(notification: ResourceNotification, navigate: (path: string) => void): Promise<void> {
  if (!notification.read) await markRead(notification.id);
  navigate(notificationPath(notification));
}
