// The comment thread of one note or task: its comments oldest first, and the French line that
// tells when each was written ("il y a 5 minutes", " (modifié)" after an edit). Pure.
import { formatDistance } from "date-fns";
import { fr } from "date-fns/locale";
import type { ResourceComment, ResourceType } from "../../stores/record-types";

export function commentsOf(comments: readonly ResourceComment[], resourceType: ResourceType, resourceId: string): ResourceComment[] {
  return comments
    .filter((comment) => comment.resource_type === resourceType && comment.resource_id === resourceId && !comment.deleted_at)
    .sort((a, b) => (a.created_at ?? "").localeCompare(b.created_at ?? ""));
}

// The time since the comment was written, in French words, then " (modifié)" once edited.
export function commentTimeText(comment: Pick<ResourceComment, "created_at" | "is_edited">, now: Date): string {
  const created = comment.created_at ? new Date(comment.created_at) : null;
  const since = created && !Number.isNaN(created.getTime()) ? formatDistance(created, now, { addSuffix: true, locale: fr }) : "";
  return comment.is_edited ? (since + " (modifié)").trim() : since;
}
