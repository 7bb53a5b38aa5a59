// Filing rules of the notes list that need no I/O: the notes filed in the chosen folder, and
// what dropping a note on a folder changes. A drop moves the note: filed in the target, taken
// out of the folder the list shows.
import type { LinkMap } from "../../stores/record-types";

// The notes filed in `folderId`, in their order; all of them when no folder is chosen.
export function notesInFolder<N extends { id: string }>(notes: N[], noteFolders: LinkMap, folderId: string | null): N[] {
  if (folderId === null) return notes;
  return notes.filter((note) => noteFolders[note.id]?.includes(folderId));
}

export interface NoteMove {
  add: string | null;    // folder to file the note in
  remove: string | null; // folder to take it out of
}

// Dropping a note on `targetId` (null: the "all notes" entry) while the list shows `shownId`.
export function planNoteMove(targetId: string | null, shownId: string | null): NoteMove {
  if (targetId === shownId) return { add: null, remove: null };
  return { add: targetId, remove: shownId };
}

export function isNoMove(move: NoteMove): boolean {
  return move.add === null && move.remove === null;
}
