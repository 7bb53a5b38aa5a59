// NotificationCenter: the bell in the workspace header, for the signed-in user. Its badge shows
// the unread count ("9+" above nine); its menu lists the newest ten notifications with "Mark all
// read", and "View all notifications" opens the sheet holding every one. Opening an entry marks
// it read, then goes to its note or task.
import { Bell } from "lucide-react";
import { useCallback, useState } from "react";
import { useNavigate } from "react-router";
import { Menu, MenuItem, MenuSeparator } from "../../components/ui/menu";
import type { ResourceNotification } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";
import { AllNotificationsSheet } from "./all-notifications-sheet";
import { markAllRead, openNotification } from "./notification-actions";
import { NotificationEntry } from "./notification-entry";
import { badgeText } from "./notification-text";
import { selectUnreadCount, useNotificationStore } from "./use-notification-store";
import { useNotificationFeed } from "./use-notification-feed";

const shownInMenu = 10;

// The bell's accessible name, with the unread count when there is one.
function bellLabel(unread: number): string {
  if (unread === 0) return "Notifications";
  return "Notifications (" + unread + (unread === 1 ? " non lue)" : " non lues)");
}

export function NotificationCenter() {
  const userId = useSessionStore((state) => state.session?.user?.id ?? null);
  const notifications = useNotificationStore((state) => state.notifications);
  const unread = useNotificationStore(selectUnreadCount);
  const [sheetOpen, setSheetOpen] = useState(false);
  const navigate = useNavigate();
  const open = useCallback(
    (notification: ResourceNotification) => void openNotification(notification, (path) => void navigate(path)),
    [navigate],
  );
  useNotificationFeed(userId, open);
  if (!userId) return null;

  const badge = badgeText(unread);
  return (
    <>
      <Menu kind="panel" label="Notifications" buttonLabel={bellLabel(unread)} buttonTitle="Notifications"
        className="w-80 max-sm:fixed max-sm:inset-x-2 max-sm:top-14 max-sm:w-auto"
        buttonClassName="relative text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800"
        button={
          <>
            <Bell aria-hidden className="h-5 w-5" />
            {badge && (
              <span className="absolute -top-0.5 -right-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-red-600 px-1 text-[10px] leading-none font-bold text-white">
                {badge}
              </span>
            )}
          </>
        }>
        <div className="flex items-center justify-between gap-2 px-2 py-1.5">
          <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">Notifications</h3>
          {unread > 0 && (
            <button type="button" onClick={() => void markAllRead()}
              className="rounded px-1.5 py-0.5 text-xs font-medium text-blue-700 hover:bg-blue-50 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-blue-300 dark:hover:bg-blue-950">
              Mark all read
            </button>
          )}
        </div>
        {notifications.length === 0 ? (
          <p className="px-2 py-6 text-center text-sm text-slate-500 dark:text-slate-400">No notifications yet</p>
        ) : (
          <>
            <ul className="flex max-h-96 flex-col gap-0.5 overflow-y-auto">
              {notifications.slice(0, shownInMenu).map((notification) => (
                <NotificationEntry key={notification.id} notification={notification} inMenu onOpen={open} />
              ))}
            </ul>
            <MenuSeparator />
            <MenuItem onSelect={() => setSheetOpen(true)}>
              <span className="w-full text-center">View all notifications</span>
            </MenuItem>
          </>
        )}
      </Menu>
      <AllNotificationsSheet open={sheetOpen} onClose={() => setSheetOpen(false)} onOpen={open} />
    </>
  );
}
