// The notification list as the bell reads it: newest first, and the unread ones and their
// count, always taken from the list itself so the badge cannot drift from what it shows. Pure.
import { applyListPatch } from "../../stores/list-patch";
import type { ListPatch, ResourceNotification } from "../../stores/record-types";

export interface NotificationsState {
  notifications: ResourceNotification[];   // newest first
  loading: boolean;
  error: string | null;
}

// A copy sorted by creation time, newest first (an unreadable time counts as oldest).
export function newestFirst(notifications: readonly ResourceNotification[]): ResourceNotification[] {
  const time = (notification: ResourceNotification) => Date.parse(notification.created_at ?? "") || 0;
  return [...notifications].sort((a, b) => time(b) - time(a));
}

export function unreadNotifications(notifications: readonly ResourceNotification[]): ResourceNotification[] {
  return notifications.filter((notification) => !notification.read);
}

export function countUnread(notifications: readonly ResourceNotification[]): number {
  return unreadNotifications(notifications).length;
}

// Applies a "notifications.changed" patch and keeps the list newest first.
export function applyNotificationPatch(state: NotificationsState, patch: ListPatch<ResourceNotification>): NotificationsState {
  const next = applyListPatch<ResourceNotification, NotificationsState>(state, patch, "notifications");
  return next.notifications === state.notifications ? next : { ...next, notifications: newestFirst(next.notifications) };
}
