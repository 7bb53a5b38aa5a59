// The note record and the note store's mirrored state.
import type { ListPatch, Note } from "../../stores/record-types";

export type { Note };

export interface NotesState {
  notes: Note[];
  loading: boolean;
  error: string | null;
}

export type NotesPatch = ListPatch<Note>;
