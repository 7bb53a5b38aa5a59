// What the bell says: the text of a notification by its type, the unread badge, the page an
// entry opens and the system notification shown when one arrives in a hidden window. The
// bell's texts are in English. Pure.
import type { ResourceNotification } from "../../stores/record-types";
import { taskPath, type Notice } from "../reminders/reminder-notice";

// "Shared with you: note", "You were mentioned in a task"...; the content for an unknown type.
export function notificationText(notification: ResourceNotification): string {
  const { notification_type: type, resource_type: resource, content } = notification;
  switch (type) {
    case "comment": return "New comment: " + content;
    case "share": return "Shared with you: " + resource;
    case "update": return "Updated: " + resource + " " + content;
    case "delete": return "Deleted: " + resource;
    case "mention": return "You were mentioned in a " + resource;
    default: return content;
  }
}

// The badge over the bell: the unread count, "9+" above nine, none without unread ones.
export function badgeText(unread: number): string | null {
  if (unread <= 0) return null;
  return unread > 9 ? "9+" : String(unread);
}

// The page that shows the note or task a notification is about.
export function notificationPath(notification: ResourceNotification): string {
  return notification.resource_type === "task"
    ? taskPath(notification.resource_id)
    : "/notes?id=" + encodeURIComponent(notification.resource_id);
}

// The system notification of a new arrival: the entry's text, the comment's words below a
// mention, one per notification (its tag).
export function arrivalNotice(notification: ResourceNotification): Notice {
  const body = notification.notification_type === "mention" ? notification.content : undefined;
  return {
    title: notificationText(notification),
    options: { ...(body ? { body } : {}), tag: "resource-notification-" + notification.id, data: { notificationId: notification.id } },
  };
}
