// What a drag carries between the notes list and the folder tree. A folder's drag holds its id
// as plain text plus the folder marker type, so drop targets can tell folders from notes while
// hovering (only the types can be read before the drop); a note's drag holds its id under the
// note type.
export const kFolderDragType = "application/x-quillmarke-folder";
export const kNoteDragType = "application/x-quillmarke-note";

export type DraggedItem = { kind: "folder" | "note"; id: string };

export function startFolderDrag(data: DataTransfer, folderId: string): void {
  data.setData("text/plain", folderId);
  data.setData(kFolderDragType, folderId);
  data.effectAllowed = "move";
}

export function startNoteDrag(data: DataTransfer, noteId: string): void {
  data.setData(kNoteDragType, noteId);
  data.effectAllowed = "move";
}

// The kind of item being dragged, from the types alone (readable during dragover); null for
// anything else (files, text from elsewhere).
export function draggedKind(data: DataTransfer): DraggedItem["kind"] | null {
  if (data.types.includes(kFolderDragType)) return "folder";
  if (data.types.includes(kNoteDragType)) return "note";
  return null;
}

// The dropped folder or note; null when the drop carries neither.
export function droppedItem(data: DataTransfer): DraggedItem | null {
  const kind = draggedKind(data);
  const id = kind === "folder" ? data.getData("text/plain") : kind === "note" ? data.getData(kNoteDragType) : "";
  return kind && id ? { kind, id } : null;
}
