// useNoteStore: the page's mirror of the core's notes list (list entries: title, preview,
// length, sync state), made by createMirroredStore. Actions call the core; whole notes come
// from `refreshNote`, and the list follows the core's "notes.changed" patches.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { Note, NoteSummary, NotesPatch, NotesState } from "./note-types";

export interface NoteActions {
  fetchNotes: () => Promise<void>;
  addNote: (note: Partial<Note>, folderId?: string | null, wait?: boolean) => Promise<Note>;
  updateNote: (id: string, changes: Partial<Note>, wait?: boolean) => Promise<Note>;
  deleteNote: (id: string) => Promise<void>;
  refreshNote: (id: string) => Promise<Note | null>;
  syncNotes: () => Promise<void>;
  // Ids of the listed notes whose title or text holds `text`, ignoring case.
  searchNotes: (text: string) => Promise<string[]>;
}

const applyPatch = (state: NotesState, patch: NotesPatch) => applyListPatch<NoteSummary, NotesState>(state, patch, "notes");

const noteStore = createMirroredStore<NotesState, NotesPatch, NoteActions>({
  name: "[Notes]",
  initial: { notes: [], loading: false, error: null },
  stateMethod: "notes.getState",
  event: "notes.changed",
  applyPatch,
  fromSnapshot: (snapshot) => applyPatch({ notes: [], loading: false, error: null }, {
    upsert: snapshot.notes ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null,
  }),
  actions: (call) => ({
    fetchNotes: async () => { await call("notes.fetchNotes"); },
    addNote: (note, folderId, wait) => call("notes.addNote", { note, folderId: folderId ?? undefined, wait }),
    updateNote: (id, changes, wait) => call("notes.updateNote", { id, changes, wait }),
    deleteNote: async (id) => {
      await call("notes.deleteNote", { id });
      useNoteStore.getState().applyPatch({ remove: [id] });
    },
    refreshNote: (id) => call("notes.refreshNote", { id }),
    syncNotes: async () => { await call("notes.syncNotes"); },
    searchNotes: (text) => call("notes.searchNotes", { text }),
  }),
});

export const useNoteStore = noteStore.use;
