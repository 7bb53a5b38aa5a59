// Who does what on a note open by several people: which one of them saves it (every copy of
// the document converges, so one save is enough and two would only compete), and the colour
// that stands for a user in the presence list and beside their cursor. Pure.
import type { CollabPeer } from "../../stores/record-types";

export interface Participant {
  id: string;
  canEdit: boolean;
}

// The owner when the owner is present (this user or a peer), else the present editor with the
// smallest user id; readers never save.
export function isSaver(self: Participant, ownerId: string | null, peers: readonly Pick<CollabPeer, "user_id" | "can_edit">[]): boolean {
  if (!self.canEdit) return false;
  if (ownerId !== null && (self.id === ownerId || peers.some((peer) => peer.user_id === ownerId))) return self.id === ownerId;
  return peers.every((peer) => !peer.can_edit || peer.user_id === self.id || self.id < peer.user_id);
}

const kUserColors = ["#2563eb", "#dc2626", "#059669", "#d97706", "#7c3aed", "#db2777", "#0891b2", "#65a30d"];

// A colour picked from the user id, the same on every device.
export function userColor(userId: string): string {
  let hash = 0;
  for (const char of userId) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return kUserColors[hash % kUserColors.length];
}
