// Who the share dialog and the comment thread talk about: when a typed text is worth a look-up
// (only a whole e-mail address is ever sent), how a user is shown (initials, name or address)
// and who takes part in a note or task (its owner and the users holding a share on it). Pure.
import type { DirectoryUser, ResourceType, Share } from "../../stores/record-types";

const kMinLookUpLength = 3;
// something@something.something, without spaces; the last part holds no dot.
const kWholeAddress = /^[^\s@]+@[^\s@]+\.[^\s@.]+$/;

// The trimmed address to look up, or null while the text is not a whole address yet.
export function addressToLookUp(text: string): string | null {
  const address = text.trim();
  if (address.length < kMinLookUpLength || !kWholeAddress.test(address)) return null;
  return address;
}

// The first two letters of the address, in capitals.
export function initials(user: Pick<DirectoryUser, "email">): string {
  return user.email.slice(0, 2).toUpperCase();
}

// The full name when there is one, else the address.
export function displayName(user: Pick<DirectoryUser, "email" | "full_name">): string {
  return user.full_name?.trim() || user.email;
}

// The shares of one note or task, oldest first.
export function sharesOf(shares: readonly Share[], resourceType: ResourceType, resourceId: string): Share[] {
  return shares
    .filter((share) => share.resource_type === resourceType && share.resource_id === resourceId)
    .sort((a, b) => (a.created_at ?? "").localeCompare(b.created_at ?? ""));
}

// The ids of the resource's participants: its owner first, then each share holder, each once.
export function participantIds(ownerId: string | null | undefined, shares: readonly Share[]): string[] {
  const ids = [ownerId, ...shares.map((share) => share.shared_with_user_id)];
  return [...new Set(ids.filter((id): id is string => !!id))];
}
