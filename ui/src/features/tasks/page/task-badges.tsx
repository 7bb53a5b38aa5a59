// A task's folder and tag badges on its card and in its details: the first few, then "+n" for
// the rest; nothing when the task has none. Also the lookup of a task's managed tags.
import { Folder as FolderIcon } from "lucide-react";
import { useMemo, type ReactNode } from "react";
import { Badge } from "../../../components/ui/badge";
import type { Tag } from "../../../stores/record-types";
import { findFolder } from "../../folders/folder-hierarchy";
import { useFolderStore } from "../../folders/use-folder-store";
import { TagBadge } from "../../tags/tag-badge";
import { liveTags } from "../../tags/tag-rules";
import { useTagStore } from "../../tags/use-tag-store";

function CappedBadges<T>({ items, limit, render }: { items: T[]; limit: number; render: (item: T, index: number) => ReactNode }) {
  if (items.length === 0) return null;
  return (
    <>
      {items.slice(0, limit).map(render)}
      {items.length > limit && <Badge>{"+" + (items.length - limit)}</Badge>}
    </>
  );
}

// The names of the live folders the task is filed in, in filing order.
function useTaskFolderNames(taskId: string): string[] {
  const folderIds = useFolderStore((state) => state.taskFolders[taskId]);
  const folders = useFolderStore((state) => state.folders);
  return useMemo(() => (folderIds ?? []).flatMap((id) => findFolder(folders, id)?.name ?? []), [folderIds, folders]);
}

export function TaskFolderBadges({ taskId, limit }: { taskId: string; limit: number }) {
  const names = useTaskFolderNames(taskId);
  return (
    <CappedBadges items={names} limit={limit} render={(name, index) => (
      <Badge key={index}>
        <FolderIcon aria-hidden className="mr-1 h-3 w-3" />
        {name}
      </Badge>
    )} />
  );
}

// The task's live managed tags, in linking order.
export function useTaskTags(taskId: string): Tag[] {
  const tagIds = useTagStore((state) => state.taskTags[taskId]);
  const tags = useTagStore((state) => state.tags);
  return useMemo(() => {
    if (!tagIds?.length) return [];
    const byId = new Map(liveTags(tags).map((tag) => [tag.id, tag]));
    return tagIds.flatMap((id) => byId.get(id) ?? []);
  }, [tagIds, tags]);
}

export function TaskTagBadges({ taskId, limit }: { taskId: string; limit: number }) {
  const tags = useTaskTags(taskId);
  return <CappedBadges items={tags} limit={limit} render={(tag) => <TagBadge key={tag.id} tag={tag} size="sm" />} />;
}
