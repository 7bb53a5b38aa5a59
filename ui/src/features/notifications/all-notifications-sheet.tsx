// The side sheet of every notification, newest first, opened from the bell's "View all
// notifications": the same entries as the menu, and "Delete all" once confirmed. Opening an
// entry closes the sheet.
import { Trash2 } from "lucide-react";
import { useState } from "react";
import { Button } from "../../components/ui/button";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import { Sheet } from "../../components/ui/sheet";
import type { ResourceNotification } from "../../stores/record-types";
import { deleteAll } from "./notification-actions";
import { NotificationEntry } from "./notification-entry";
import { useNotificationStore } from "./use-notification-store";

interface SheetProps {
  open: boolean;
  onClose: () => void;
  onOpen: (notification: ResourceNotification) => void;
}

export function AllNotificationsSheet({ open, onClose, onOpen }: SheetProps) {
  const notifications = useNotificationStore((state) => state.notifications);
  const [confirming, setConfirming] = useState(false);
  const openEntry = (notification: ResourceNotification) => {
    onClose();
    onOpen(notification);
  };
  // The question sits beside the sheet, not in it, so that its Escape does not close the sheet too.
  return (
    <>
      <Sheet open={open} title="Notifications" onClose={onClose}>
        {notifications.length === 0 ? (
          <p className="py-6 text-center text-sm text-slate-500 dark:text-slate-400">No notifications yet</p>
        ) : (
          <>
            <Button variant="ghostDanger" className="self-end px-2 py-1" onClick={() => setConfirming(true)}>
              <Trash2 aria-hidden className="h-4 w-4" />Delete all
            </Button>
            <ul className="flex flex-col gap-0.5">
              {notifications.map((notification) => (
                <NotificationEntry key={notification.id} notification={notification} inMenu={false} onOpen={openEntry} />
              ))}
            </ul>
          </>
        )}
      </Sheet>
      <ConfirmDialog open={confirming} danger title="Supprimer toutes les notifications ?"
        message="Toutes vos notifications seront supprimées définitivement." confirmLabel="Tout supprimer"
        onCancel={() => setConfirming(false)}
        onConfirm={() => {
          setConfirming(false);
          void deleteAll();
        }} />
    </>
  );
}
