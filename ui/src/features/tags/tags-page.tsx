// "/tags": the tag manager. Lists the live tags as cards and creates, edits, favours and
// deletes them; the tags are fetched when the page is shown and on every session refresh.
import { useEffect, useState } from "react";
import { Plus } from "lucide-react";
import { Button } from "../../components/ui/button";
import type { Tag } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";
import { DeleteTagDialog } from "./delete-tag-dialog";
import { TagCard } from "./tag-card";
import { emptyTagDraft, TagFormDialog, type TagDraft } from "./tag-form-dialog";
import { liveTags } from "./tag-rules";
import { useTagStore } from "./use-tag-store";

const toDraft = (tag: Tag): TagDraft =>
  ({ name: tag.name, description: tag.description ?? "", color: tag.color, isFavorite: tag.is_favorite });

const fromDraft = (draft: TagDraft) =>
  ({ name: draft.name.trim(), description: draft.description.trim() || null, color: draft.color, is_favorite: draft.isFavorite });

function fetchTags(): void {
  useTagStore.getState().fetchTags().catch((error) => console.error("[Tags] Error fetching tags:", error));
}

function toggleFavorite(tag: Tag): void {
  useTagStore.getState().toggleFavorite(tag.id).catch((error) => console.error("[Tags] Error toggling favorite:", error));
}

export function TagManager() {
  const tags = useTagStore((state) => state.tags);
  const loading = useTagStore((state) => state.loading);
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const [creating, setCreating] = useState(false);
  const [createDraft, setCreateDraft] = useState(emptyTagDraft);
  const [editing, setEditing] = useState<{ id: string; draft: TagDraft } | null>(null);
  const [deleting, setDeleting] = useState<Tag | null>(null);
  const shown = liveTags(tags);

  useEffect(fetchTags, [refreshTick]);

  const create = async (draft: TagDraft) => {
    await useTagStore.getState().addTag(fromDraft(draft));
    setCreateDraft(emptyTagDraft);
    setCreating(false);
  };
  const save = async (draft: TagDraft) => {
    if (!editing) return;
    await useTagStore.getState().updateTag(editing.id, fromDraft(draft));
    setEditing(null);
  };

  return (
    <>
      <header className="flex flex-wrap items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Tag Management</h1>
          <p className="text-slate-600 dark:text-slate-400">Create and organize tags for your tasks and notes</p>
        </div>
        <Button onClick={() => setCreating(true)}>
          <Plus aria-hidden className="h-4 w-4" />
          New Tag
        </Button>
      </header>
      <div className="mt-6 grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {shown.map((tag) => (
          <TagCard key={tag.id} tag={tag} onToggleFavorite={toggleFavorite} onDelete={setDeleting}
            onEdit={() => setEditing({ id: tag.id, draft: toDraft(tag) })} />
        ))}
      </div>
      {shown.length === 0 && !loading && (
        <p className="mt-12 text-center text-slate-600 dark:text-slate-400">No tags yet. Create your first tag to get started!</p>
      )}
      <TagFormDialog open={creating} title="Create New Tag" description="Create a new tag to organize your tasks and notes"
        submitLabel="Create Tag" draft={createDraft} onDraftChange={setCreateDraft} onSubmit={create}
        onClose={() => setCreating(false)} />
      <TagFormDialog open={editing !== null} title="Edit Tag" description="Update tag details" submitLabel="Save Changes"
        draft={editing?.draft ?? emptyTagDraft} onDraftChange={(draft) => setEditing(editing && { ...editing, draft })}
        onSubmit={save} onClose={() => setEditing(null)} />
      <DeleteTagDialog tag={deleting} onClose={() => setDeleting(null)} />
    </>
  );
}

export const TagsPage = TagManager;
