// useNoteCollaboration: while given a configuration, keeps one NoteCollabProvider for the note
// (made when the note, the user or their right to edit changes, destroyed when the component
// goes or the configuration is withdrawn) and gives it with its latest snapshot. The provider's
// code is loaded on demand, the first time a note is edited with others.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { CollabSnapshot, CollabUser, NoteCollabProvider } from "./note-collab-provider";
import type { StartingSource } from "./starting-state";

export interface CollaborationConfig {
  noteId: string;
  user: CollabUser;
  // The note as this device holds it, read when the document must start from it.
  startingSource: () => StartingSource;
}

export interface NoteCollaboration {
  provider: NoteCollabProvider | null;
  snapshot: CollabSnapshot;
  // Changes with each new provider.
  key: string;
}

const kAlone: CollabSnapshot = { ready: false, connected: false, refused: false, peers: [] };
const noSubscription = () => () => undefined;
const aloneSnapshot = () => kAlone;

// The provider in use, held outside React's state so that the effect that makes it only
// notifies the component.
class ProviderHolder {
  private provider: NoteCollabProvider | null = null;
  private readonly listeners = new Set<() => void>();

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  get = (): NoteCollabProvider | null => this.provider;

  set(provider: NoteCollabProvider | null): void {
    this.provider = provider;
    for (const listener of this.listeners) listener();
  }
}

export function useNoteCollaboration(config: CollaborationConfig | null): NoteCollaboration {
  const [holder] = useState(() => new ProviderHolder());
  const latest = useRef(config);
  useEffect(() => {
    latest.current = config;
  });
  const key = config ? [config.noteId, config.user.id, config.user.canEdit].join("|") : "";

  useEffect(() => {
    const current = latest.current;
    if (!key || !current) return;
    let provider: NoteCollabProvider | null = null;
    let closed = false;
    import("./open-note-provider")
      .then(({ openNoteProvider }) => {
        if (closed) return;
        provider = openNoteProvider(current.noteId, current.user, () => (latest.current ?? current).startingSource());
        holder.set(provider);
      })
      .catch((error) => console.error("[Collab] Cannot load live editing:", error));
    return () => {
      closed = true;
      holder.set(null);
      provider?.destroy();
    };
  }, [key, holder]);

  const provider = useSyncExternalStore(holder.subscribe, holder.get);
  const snapshot = useSyncExternalStore(provider?.subscribe ?? noSubscription, provider?.getSnapshot ?? aloneSnapshot);
  return { provider, snapshot, key };
}
