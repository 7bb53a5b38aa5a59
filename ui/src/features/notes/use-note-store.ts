// useNoteStore: the page's mirror of the core's note store. State comes from "notes.getState"
// and then from "notes.changed" patches; actions call the core and never edit notes here
// except to show a stored record at once. Runs on the page's event loop.
import { create } from "zustand";
import { errorMessage, events, invoke, methods, subscribe } from "../../bridge";
import { applyNotesPatch } from "./note-patch";
import { PatchFeed } from "./patch-feed";
import type { Note, NotesPatch, NotesState } from "./note-types";

export interface NoteStore extends NotesState {
  fetchNotes(): Promise<void>;
  addNote(note: Partial<Note>, folderId?: string | null, wait?: boolean): Promise<Note>;
  updateNote(id: string, changes: Partial<Note>, wait?: boolean): Promise<Note>;
  deleteNote(id: string): Promise<void>;
  refreshNote(id: string): Promise<Note | null>;
  syncNotes(): Promise<void>;
  applyPatch(patch: NotesPatch): void;
}

export const useNoteStore = create<NoteStore>()((set, get) => {
  // Runs a core call; a failure sets `error` to its message and is raised to the caller.
  async function call<T>(method: Parameters<typeof invoke>[0], args?: unknown): Promise<T> {
    try {
      return await invoke<T>(method, args);
    } catch (error) {
      set({ error: errorMessage(error) });
      throw error;
    }
  }
  const showStored = (note: Note | null) => {
    if (note) get().applyPatch({ upsert: [note] });
    return note;
  };

  return {
    notes: [],
    loading: false,
    error: null,
    applyPatch: (patch) => set((state) => applyNotesPatch(state, patch)),
    fetchNotes: () => call<null>(methods.notesFetchNotes).then(() => undefined),
    addNote: async (note, folderId, wait) =>
      showStored(await call<Note>(methods.notesAddNote, { note, folderId: folderId ?? undefined, wait }))!,
    updateNote: async (id, changes, wait) =>
      showStored(await call<Note>(methods.notesUpdateNote, { id, changes, wait }))!,
    deleteNote: async (id) => {
      await call<null>(methods.notesDeleteNote, { id });
      get().applyPatch({ remove: [id] });
    },
    refreshNote: async (id) => showStored(await call<Note | null>(methods.notesRefreshNote, { id })),
    syncNotes: () => call<null>(methods.notesSyncNotes).then(() => undefined),
  };
});

// Feeds the store from the core: subscribes to "notes.changed" first, then loads the
// snapshot; PatchFeed holds the patches that arrive before it. Returns the function that
// stops the feed.
export function connectNoteStore(): () => void {
  const feed = new PatchFeed<NotesState, NotesPatch>(
    (patch) => useNoteStore.getState().applyPatch(patch),
    (snapshot) => useNoteStore.setState(applyNotesPatch({ notes: [], loading: false, error: null }, {
      upsert: snapshot.notes ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null,
    })),
  );
  const stop = subscribe<NotesPatch>(events.notesChanged, (patch) => feed.patch(patch));
  invoke<NotesState>(methods.notesGetState)
    .then((snapshot) => feed.snapshot(snapshot))
    .catch((error) => {
      console.error("[Notes] Error loading state:", error);
      feed.snapshot(null);
    });
  return stop;
}
