// Rules of the folder hierarchy that need no I/O: which folders are shown (never the
// soft-deleted ones) and where, and what dropping a dragged folder onto another (or onto the
// top level) does. A folder cannot move into one of
// its own sub-folders; corrupt data with a parent cycle must not hang the check.
import type { Folder } from "../../stores/record-types";

// Folders not soft-deleted, in store order.
export function liveFolders(folders: Folder[]): Folder[] {
  return folders.filter((folder) => !folder.deleted_at);
}

// Top-level folders, not deleted.
export function rootFolders(folders: Folder[]): Folder[] {
  return folders.filter((folder) => !folder.deleted_at && !folder.parent_folder_id);
}

// Folders whose parent is `parentId`, not deleted.
export function childFolders(folders: Folder[], parentId: string): Folder[] {
  return folders.filter((folder) => !folder.deleted_at && folder.parent_folder_id === parentId);
}

// The folder with this id unless it is deleted.
export function findFolder(folders: Folder[], id: string): Folder | undefined {
  return folders.find((folder) => !folder.deleted_at && folder.id === id);
}

// The ids above `folderId`, nearest first: walks the parent chain upwards and stops at the
// first folder seen twice, so a parent cycle in corrupt data ends.
export function ancestorIds(folders: Folder[], folderId: string): string[] {
  const parentOf = new Map(folders.map((folder) => [folder.id, folder.parent_folder_id ?? null]));
  const chain: string[] = [];
  let current = parentOf.get(folderId) ?? null;
  while (current !== null && !chain.includes(current)) {
    chain.push(current);
    current = parentOf.get(current) ?? null;
  }
  return chain;
}

// True when `targetId` lies somewhere below `folderId`.
export function isDescendant(folders: Folder[], folderId: string, targetId: string): boolean {
  return ancestorIds(folders, targetId).includes(folderId);
}

export type FolderMove =
  | { kind: "none" }
  | { kind: "into-descendant" }
  | { kind: "move"; parentId: string | null };

// What dropping `draggedId` onto `targetId` (null: the top level) does.
export function planFolderMove(folders: Folder[], draggedId: string, targetId: string | null): FolderMove {
  if (draggedId === targetId) return { kind: "none" };
  if (targetId !== null && isDescendant(folders, draggedId, targetId)) return { kind: "into-descendant" };
  return { kind: "move", parentId: targetId };
}
