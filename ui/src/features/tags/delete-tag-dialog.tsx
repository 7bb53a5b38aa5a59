// The confirmation asked before a tag is deleted; calls the store's deleteTag.
import { useState } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { Tag } from "../../stores/record-types";
import { useTagStore } from "./use-tag-store";

export const deleteTagMessage = (name: string) =>
  `Are you sure you want to delete the tag "${name}"? This will remove it from all tasks and notes. This action cannot be undone.`;

export function DeleteTagDialog({ tag, onClose }: { tag: Tag | null; onClose: () => void }) {
  const [busy, setBusy] = useState(false);

  async function confirm() {
    if (!tag) return;
    setBusy(true);
    try {
      await useTagStore.getState().deleteTag(tag.id);
    } catch (error) {
      console.error("[Tags] Error deleting tag:", error);
    } finally {
      setBusy(false);
      onClose();
    }
  }

  return (
    <Dialog open={tag !== null} onClose={() => !busy && onClose()} title="Delete Tag" description={tag ? deleteTagMessage(tag.name) : undefined}>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose} disabled={busy}>Cancel</Button>
        <Button variant="danger" onClick={() => void confirm()} disabled={busy}>Delete</Button>
      </div>
    </Dialog>
  );
}
