// useNotificationStore: the page's mirror of the core's notification store, made by
// createMirroredStore. The core pulls the list again whenever one of the user's notifications
// changes on the backend, so the list follows its "notifications.changed" patches without any
// reload. Actions call the core; failures of the last four set `error` in the core.
import { createMirroredStore } from "../../stores/mirrored-store";
import type { ListPatch, ResourceNotification } from "../../stores/record-types";
import { applyNotificationPatch, countUnread, newestFirst, unreadNotifications, type NotificationsState } from "./notification-list";

export type { NotificationsState };

export interface NotificationActions {
  // The local notifications at once, then the backend's newest 100.
  fetchNotifications(): Promise<void>;
  // The core's list as it stands now (after any pull that has finished).
  readCurrentList(): Promise<ResourceNotification[]>;
  markAsRead(id: string): Promise<void>;
  markAllAsRead(): Promise<void>;
  deleteNotification(id: string): Promise<void>;
  deleteAllNotifications(): Promise<void>;
  getUnreadNotifications(): ResourceNotification[];
}

const empty: NotificationsState = { notifications: [], loading: false, error: null };

const notificationStore = createMirroredStore<NotificationsState, ListPatch<ResourceNotification>, NotificationActions>({
  name: "[Notifications]",
  initial: empty,
  stateMethod: "notifications.getState",
  event: "notifications.changed",
  applyPatch: applyNotificationPatch,
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot, notifications: newestFirst(snapshot.notifications ?? []) }),
  actions: (call, get) => ({
    fetchNotifications: async () => { await call("notifications.fetchNotifications"); },
    readCurrentList: async () => (await call("notifications.getState")).notifications,
    markAsRead: async (id) => { await call("notifications.markAsRead", { id }); },
    markAllAsRead: async () => { await call("notifications.markAllAsRead"); },
    deleteNotification: async (id) => { await call("notifications.deleteNotification", { id }); },
    deleteAllNotifications: async () => { await call("notifications.deleteAllNotifications"); },
    getUnreadNotifications: () => unreadNotifications(get().notifications),
  }),
});

export const useNotificationStore = notificationStore.use;

// Selector: how many notifications of the list are unread.
export const selectUnreadCount = (state: NotificationsState): number => countUnread(state.notifications);
