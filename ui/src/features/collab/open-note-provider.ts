// Makes and connects the provider of a note's live editing over the core's channel. Loaded on
// demand (it brings Yjs and the editor's schema), so pages open without them.
import { bridgeTransport } from "./collab-transport";
import { NoteCollabProvider, type CollabUser } from "./note-collab-provider";
import { startingStateOf, type StartingSource } from "./starting-state";

export function openNoteProvider(noteId: string, user: CollabUser, startingSource: () => StartingSource): NoteCollabProvider {
  const provider = new NoteCollabProvider({ transport: bridgeTransport(noteId), user, start: () => startingStateOf(startingSource()).update });
  void provider.connect();
  return provider;
}
