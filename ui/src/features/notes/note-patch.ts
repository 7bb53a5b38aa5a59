// Applies a "notes.changed" patch to the mirrored state: records replaced or added by id,
// removed ids dropped, soft-deleted records hidden. Pure; the given state is not changed.
import type { Note, NotesPatch, NotesState } from "./note-types";

export function applyNotesPatch(state: NotesState, patch: NotesPatch): NotesState {
  let notes = state.notes;
  if (patch.upsert?.length || patch.remove?.length) {
    const byId = new Map(notes.map((note) => [note.id, note] as const));
    for (const note of patch.upsert ?? []) upsertInto(byId, note);
    for (const id of patch.remove ?? []) byId.delete(id);
    notes = [...byId.values()];
  }
  return {
    notes,
    loading: patch.loading ?? state.loading,
    error: patch.error !== undefined ? patch.error : state.error,
  };
}

function upsertInto(byId: Map<string, Note>, note: Note): void {
  if (!note || typeof note.id !== "string") return;
  if (note.deleted_at) byId.delete(note.id);
  else byId.set(note.id, note);
}
