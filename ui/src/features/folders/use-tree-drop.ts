// Drop handling of the folder tree: which row a folder or note is hovering over (for the
// highlight), and what a drop there does. Folders move through moveFolder; notes go to the
// page's onDropNote, and are not accepted when the page gives none.
import { useState, type DragEvent } from "react";
import { draggedKind, droppedItem } from "./drag-types";
import { moveFolder } from "./move-folder";

export type NoteDropHandler = (noteId: string, folderId: string | null) => void;

// `kAllEntry` stands for the "all" entry (drop target null) in the highlight state.
const kAllEntry = "";

export function useTreeDrop(onDropNote: NoteDropHandler | undefined, onFolderMoved: (parentId: string | null) => void) {
  const [hovered, setHovered] = useState<string | null>(null);

  const accepts = (event: DragEvent) => {
    const kind = draggedKind(event.dataTransfer);
    return kind === "folder" || (kind === "note" && onDropNote !== undefined);
  };

  // The drag-and-drop handlers of the row for `targetId` (null: the "all" entry).
  const dropProps = (targetId: string | null) => {
    const key = targetId ?? kAllEntry;
    return {
      onDragOver: (event: DragEvent) => {
        if (!accepts(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = "move";
        if (hovered !== key) setHovered(key);
      },
      onDragLeave: (event: DragEvent) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setHovered(null);
      },
      onDrop: (event: DragEvent) => {
        setHovered(null);
        const item = droppedItem(event.dataTransfer);
        if (!item || !accepts(event)) return;
        event.preventDefault();
        if (item.kind === "note") onDropNote?.(item.id, targetId);
        else void moveFolder(item.id, targetId).then((moved) => moved && onFolderMoved(targetId));
      },
    };
  };

  const isHovered = (targetId: string | null) => hovered === (targetId ?? kAllEntry);
  return { dropProps, isHovered };
}
