// One notification in the bell's menu or in the sheet of all notifications: a symbol by type,
// its text and how long ago it came, unread ones highlighted. Choosing the entry opens it; the
// "Mark as read" button (unread ones only) and the "Delete notification" button do not.
import { formatDistanceToNow } from "date-fns";
import { AtSign, Bell, Check, MessageSquare, Pencil, Share2, Trash2, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "../../components/ui/button";
import { MenuItem } from "../../components/ui/menu";
import type { ResourceNotification } from "../../stores/record-types";
import { deleteOne, markRead } from "./notification-actions";
import { notificationText } from "./notification-text";

const icons: Record<string, LucideIcon> = {
  share: Share2,
  mention: AtSign,
  comment: MessageSquare,
  update: Pencil,
  delete: Trash2,
};

// "5 minutes ago"; empty when the creation time is unreadable.
function timeAgo(createdAt: string | undefined): string {
  const time = new Date(createdAt ?? "");
  return Number.isNaN(time.getTime()) ? "" : formatDistanceToNow(time, { addSuffix: true });
}

interface EntryProps {
  notification: ResourceNotification;
  inMenu: boolean;            // in the bell's menu (choosing it closes the menu)
  onOpen: (notification: ResourceNotification) => void;
}

export function NotificationEntry({ notification, inMenu, onOpen }: EntryProps) {
  const unread = !notification.read;
  const Icon = icons[notification.notification_type] ?? Bell;
  const summary = (
    <>
      <Icon aria-hidden className={"h-4 w-4 shrink-0 " + (unread ? "text-blue-600 dark:text-blue-400" : "text-slate-400 dark:text-slate-500")} />
      <span className="flex min-w-0 flex-col">
        <span className={"break-words " + (unread ? "font-semibold text-slate-900 dark:text-slate-100" : "")}>{notificationText(notification)}</span>
        <span className="text-xs font-normal text-slate-500 dark:text-slate-400">{timeAgo(notification.created_at)}</span>
      </span>
    </>
  );
  return (
    <li className={"flex items-center gap-1 rounded-md " + (unread ? "bg-blue-50 dark:bg-blue-950/50" : "")}>
      <div className="min-w-0 flex-1">
        {inMenu ? <MenuItem onSelect={() => onOpen(notification)}>{summary}</MenuItem> : <OpenButton onClick={() => onOpen(notification)}>{summary}</OpenButton>}
      </div>
      {unread && (
        <Button variant="ghost" className="shrink-0 px-1.5 py-1" aria-label="Mark as read" title="Mark as read" onClick={() => void markRead(notification.id)}>
          <Check aria-hidden className="h-4 w-4" />
        </Button>
      )}
      <Button variant="ghostDanger" className="shrink-0 px-1.5 py-1" aria-label="Delete notification" title="Delete notification"
        onClick={() => void deleteOne(notification.id)}>
        <Trash2 aria-hidden className="h-4 w-4" />
      </Button>
    </li>
  );
}

// The entry's opening control outside a menu, looking like a menu item.
function OpenButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" onClick={onClick}
      className="flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-200 dark:hover:bg-slate-800">
      {children}
    </button>
  );
}
