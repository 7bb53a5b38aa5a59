// The tag badges of a note card: up to three of the note's tags, then "+n" for the rest.
// Nothing when the note has no tag.
import { useMemo } from "react";
import { Badge } from "../../components/ui/badge";
import { TagBadge } from "../tags/tag-badge";
import { liveTags } from "../tags/tag-rules";
import { useTagStore } from "../tags/use-tag-store";

const kShownBadges = 3;

export function NoteTagBadges({ noteId }: { noteId: string }) {
  const tagIds = useTagStore((state) => state.noteTags[noteId]);
  const tags = useTagStore((state) => state.tags);
  const noteTags = useMemo(() => {
    if (!tagIds?.length) return [];
    const byId = new Map(liveTags(tags).map((tag) => [tag.id, tag]));
    return tagIds.flatMap((id) => byId.get(id) ?? []);
  }, [tagIds, tags]);
  if (noteTags.length === 0) return null;
  return (
    <div className="flex flex-wrap items-center gap-1">
      {noteTags.slice(0, kShownBadges).map((tag) => <TagBadge key={tag.id} tag={tag} size="sm" />)}
      {noteTags.length > kShownBadges && <Badge>{"+" + (noteTags.length - kShownBadges)}</Badge>}
    </div>
  );
}
