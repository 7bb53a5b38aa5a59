// The bell's feed, for a signed-in user: one fetch when the bell is mounted, then every
// notification that arrives afterwards (not those of the first load) and is unread is
// announced as a system notification while the window is in the background; a click on it
// calls `openEntry`. The list itself follows the core's patches; nothing else is subscribed.
import { useEffect, useRef } from "react";
import type { ResourceNotification } from "../../stores/record-types";
import { reminderNotifier } from "../reminders/reminder-notifier";
import { announceArrivals, type ArrivalEnvironment } from "./arrival-announcer";
import { ArrivalWatch } from "./new-arrivals";
import { logFailure } from "./notification-actions";
import { useNotificationStore } from "./use-notification-store";

export function useNotificationFeed(userId: string | null, openEntry: (notification: ResourceNotification) => void): void {
  const latestOpen = useRef(openEntry);
  useEffect(() => {
    latestOpen.current = openEntry;
  });
  useEffect(() => {
    if (!userId) return;
    let live = true;
    const watch = new ArrivalWatch();
    const environment: ArrivalEnvironment = {
      notifier: reminderNotifier,
      windowHasFocus: () => document.hasFocus(),
      focusWindow: () => window.focus(),
      openEntry: (notification) => latestOpen.current(notification),
    };
    const stop = useNotificationStore.subscribe((state, previous) => {
      if (state.notifications !== previous.notifications) announceArrivals(watch.next(state.notifications), environment);
    });
    const store = useNotificationStore.getState();
    // The first load ends with the core's list as it stands once the fetch is over (its
    // patches may still be on their way): none of those is an arrival.
    void store.fetchNotifications()
      .catch(logFailure("fetching the notifications"))
      .then(() => store.readCurrentList())
      .catch((error: unknown) => {
        logFailure("reading the notifications")(error);
        return [];
      })
      .then((list) => {
        if (live) watch.settle([...list, ...useNotificationStore.getState().notifications]);
      });
    return () => {
      live = false;
      stop();
    };
  }, [userId]);
}
