// useNoteStore: the page's mirror of the core's note store, made by createMirroredStore. Actions
// call the core and never edit notes here except to show a stored record at once.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { Note, NotesPatch, NotesState } from "./note-types";

export interface NoteActions {
  fetchNotes: () => Promise<void>;
  addNote: (note: Partial<Note>, folderId?: string | null, wait?: boolean) => Promise<Note>;
  updateNote: (id: string, changes: Partial<Note>, wait?: boolean) => Promise<Note>;
  deleteNote: (id: string) => Promise<void>;
  refreshNote: (id: string) => Promise<Note | null>;
  syncNotes: () => Promise<void>;
}

const applyPatch = (state: NotesState, patch: NotesPatch) => applyListPatch<Note, NotesState>(state, patch, "notes");

const noteStore = createMirroredStore<NotesState, NotesPatch, NoteActions>({
  name: "[Notes]",
  initial: { notes: [], loading: false, error: null },
  stateMethod: "notes.getState",
  event: "notes.changed",
  applyPatch,
  fromSnapshot: (snapshot) => applyPatch({ notes: [], loading: false, error: null }, {
    upsert: snapshot.notes ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null,
  }),
  actions: (call) => {
    const showStored = (note: Note | null) => {
      if (note) useNoteStore.getState().applyPatch({ upsert: [note] });
      return note;
    };
    return {
      fetchNotes: async () => { await call("notes.fetchNotes"); },
      addNote: async (note, folderId, wait) =>
        showStored(await call("notes.addNote", { note, folderId: folderId ?? undefined, wait }))!,
      updateNote: async (id, changes, wait) => showStored(await call("notes.updateNote", { id, changes, wait }))!,
      deleteNote: async (id) => {
        await call("notes.deleteNote", { id });
        useNoteStore.getState().applyPatch({ remove: [id] });
      },
      refreshNote: async (id) => showStored(await call("notes.refreshNote", { id })),
      syncNotes: async () => { await call("notes.syncNotes"); },
    };
  },
});

export const useNoteStore = noteStore.use;
