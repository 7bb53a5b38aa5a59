// The note record, the notes list's entries and the note store's mirrored state.
import type { ListPatch, Note, NoteSummary } from "../../stores/record-types";

export type { Note, NoteSummary };

export interface NotesState {
  notes: NoteSummary[];
  loading: boolean;
  error: string | null;
}

export type NotesPatch = ListPatch<NoteSummary>;
