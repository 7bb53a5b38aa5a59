// A notification record for the tests: unread, a share of note "n1", made on 1 March 2026.
import type { ResourceNotification } from "../../stores/record-types";

export function notification(id: string, changes: Partial<ResourceNotification> = {}): ResourceNotification {
  return {
    id, user_id: "me", resource_type: "note", resource_id: "n1", notification_type: "share", actor_id: "other",
    content: "read", read: false, read_at: null, created_at: "2026-03-01T09:00:00Z", ...changes,
  };
}
