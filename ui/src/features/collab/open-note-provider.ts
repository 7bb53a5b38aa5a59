// Makes and connects the provider of a note's live editing over the core's channel. Loaded on
// demand (it brings Yjs and the editor's schema), so pages open without them.
import { bridgeTransport } from "./collab-transport";
import { NoteCollabProvider, type CollabUser } from "./note-collab-provider";
import { seedOf, type SeedSource } from "./seed";

export function openNoteProvider(noteId: string, user: CollabUser, seedSource: () => SeedSource): NoteCollabProvider {
  const provider = new NoteCollabProvider({ transport: bridgeTransport(noteId), user, seed: () => seedOf(seedSource()).update });
  void provider.connect();
  return provider;
}
