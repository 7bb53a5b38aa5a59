// NoteCollabProvider: one note's shared document (a Y.Doc holding the editor's fragment and the
// title) and the awareness of who is on it (names, colours, cursors), carried over a
// CollabTransport.
// - Each time the channel is joined (the first time and after every reconnection) it says
//   "hello" with its state vector and whole state; whoever hears a "hello" takes the state in
//   and answers "sync" with what the newcomer lacks. Local changes go out as "update", local
//   awareness changes as "awareness"; what arrives is applied with the provider as origin,
//   so it never goes out again.
// - The document starts empty and becomes ready once it holds the note: at once from the
//   stored note (a deterministic starting state) when nobody else is there or the channel could not be
//   joined; otherwise from the others' "sync", or from the stored note after `syncWaitMs` at most.
// Runs on the page's event loop.
import * as Y from "yjs";
import { Awareness, applyAwarenessUpdate, encodeAwarenessUpdate, removeAwarenessStates } from "y-protocols/awareness";
import type { CollabPeer } from "../../stores/record-types";
import { base64ToBytes, bytesToBase64 } from "./binary-text";
import type { ChannelStatus, CollabTransport } from "./collab-transport";
import { kFragmentName, kNoteMapName } from "./starting-state";

export const kSyncWaitMs = 4000;

export interface CollabUser {
  id: string;
  name: string;
  color: string;
  canEdit: boolean;
}

export interface CollabSnapshot {
  ready: boolean;         // the document holds the note
  connected: boolean;     // the channel is joined now
  refused: boolean;       // the channel refused this user
  peers: CollabPeer[];    // the others present
}

export interface ProviderOptions {
  transport: CollabTransport;
  user: CollabUser;
  // The stored note's starting state (a Yjs update), the same on every device.
  start: () => Uint8Array;
  syncWaitMs?: number;
}

type Message = { update?: unknown; sv?: unknown };

export class NoteCollabProvider {
  readonly doc = new Y.Doc();
  readonly awareness = new Awareness(this.doc);
  readonly fragment = this.doc.getXmlFragment(kFragmentName);
  private readonly noteMap = this.doc.getMap<string>(kNoteMapName);
  private snapshot: CollabSnapshot = { ready: false, connected: false, refused: false, peers: [] };
  private readonly listeners = new Set<() => void>();
  private readonly stops: (() => void)[] = [];
  private syncTimer: ReturnType<typeof setTimeout> | null = null;
  private presenceSeen = false;
  private destroyed = false;

  constructor(private readonly options: ProviderOptions) {
    const { id, name, color } = options.user;
    this.awareness.setLocalStateField("user", { id, name, color });
    this.doc.on("update", this.sendDocUpdate);
    this.awareness.on("update", this.sendAwarenessUpdate);
  }

  // Listens to the channel, then joins it.
  async connect(): Promise<void> {
    const { transport, user } = this.options;
    this.stops.push(
      transport.onMessage(this.receive),
      transport.onPresence(this.presenceChanged),
      transport.onStatus(this.statusChanged),
    );
    let status: string;
    try {
      status = (await transport.join({ name: user.name, color: user.color, canEdit: user.canEdit })).status;
    } catch (error) {
      console.error("[Collab] Cannot join the note's channel:", error);
      status = "CHANNEL_ERROR";
    }
    if (this.destroyed) return;
    if (status === "SUBSCRIBED") this.joined();
    else {
      if (status === "CHANNEL_ERROR") this.update({ refused: true });
      this.startFromStoredNote();
    }
  }

  // Says goodbye to the others (this user's cursor leaves their screens) and leaves the channel.
  destroy(): void {
    if (this.destroyed) return;
    removeAwarenessStates(this.awareness, [this.doc.clientID], "destroy");
    this.destroyed = true;
    this.clearSyncTimer();
    for (const stop of this.stops.splice(0)) stop();
    this.doc.off("update", this.sendDocUpdate);
    this.awareness.off("update", this.sendAwarenessUpdate);
    this.awareness.destroy();
    this.options.transport.leave().catch((error) => console.error("[Collab] Cannot leave the note's channel:", error));
  }

  // This user as the others' screens show them (cursor label and colour).
  get user(): { id: string; name: string; color: string } {
    const { id, name, color } = this.options.user;
    return { id, name, color };
  }

  get title(): string {
    return this.noteMap.get("title") ?? "";
  }

  setTitle(title: string): void {
    if (title !== this.title) this.noteMap.set("title", title);
  }

  // Calls `listener` after each change of the shared title, wherever it was made.
  onTitleChange(listener: (title: string) => void): () => void {
    const observer = () => listener(this.title);
    this.noteMap.observe(observer);
    return () => this.noteMap.unobserve(observer);
  }

  // For useSyncExternalStore.
  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): CollabSnapshot => this.snapshot;

  private joined(): void {
    this.update({ connected: true, refused: false });
    this.send("hello", { sv: bytesToBase64(Y.encodeStateVector(this.doc)), update: bytesToBase64(Y.encodeStateAsUpdate(this.doc)) });
    this.sendOwnAwareness();
    if (!this.snapshot.ready && !this.syncTimer) {
      this.syncTimer = setTimeout(() => this.startFromStoredNote(), this.options.syncWaitMs ?? kSyncWaitMs);
    }
  }

  private readonly statusChanged = (status: ChannelStatus): void => {
    if (this.destroyed) return;
    if (status === "SUBSCRIBED") return this.joined();
    this.update({ connected: false });
    this.startFromStoredNote();
  };

  private readonly presenceChanged = (peers: CollabPeer[]): void => {
    if (this.destroyed) return;
    this.update({ peers });
    this.forgetAbsentCursors(peers);
    if (this.presenceSeen) return;
    this.presenceSeen = true;
    if (peers.length === 0) this.startFromStoredNote();
  };

  private readonly receive = (event: string, payload: unknown): void => {
    if (this.destroyed) return;
    const message = (payload ?? {}) as Message;
    if (event === "awareness") {
      applyAwarenessUpdate(this.awareness, base64ToBytes(message.update), this);
      return;
    }
    if (event !== "hello" && event !== "sync" && event !== "update") return;
    this.apply(base64ToBytes(message.update));
    if (event === "hello") {
      this.send("sync", { update: bytesToBase64(Y.encodeStateAsUpdate(this.doc, base64ToBytes(message.sv))) });
      this.sendOwnAwareness();
    }
  };

  private apply(update: Uint8Array): void {
    if (update.length === 0) return;
    try {
      Y.applyUpdate(this.doc, update, this);
    } catch (error) {
      console.error("[Collab] Cannot apply an update:", error);
      return;
    }
    if (!this.snapshot.ready && this.fragment.length > 0) this.becomeReady();
  }

  // Fills the document from the stored note unless it already holds the note.
  private startFromStoredNote(): void {
    if (this.snapshot.ready || this.destroyed) return;
    try {
      Y.applyUpdate(this.doc, this.options.start(), "stored-note");
    } catch (error) {
      console.error("[Collab] Cannot start from the stored note:", error);
    }
    this.becomeReady();
  }

  private becomeReady(): void {
    this.clearSyncTimer();
    this.update({ ready: true });
  }

  // Local changes (typing, the starting state) go to the others; what came from them does not go back.
  private readonly sendDocUpdate = (update: Uint8Array, origin: unknown): void => {
    if (origin !== this) this.send("update", { update: bytesToBase64(update) });
  };

  private readonly sendAwarenessUpdate = (
    { added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }, origin: unknown,
  ): void => {
    const own = this.doc.clientID;
    if (origin === this || ![...added, ...updated, ...removed].includes(own)) return;
    this.send("awareness", { update: bytesToBase64(encodeAwarenessUpdate(this.awareness, [own])) });
  };

  private sendOwnAwareness(): void {
    if (this.awareness.getLocalState() === null) return;
    this.send("awareness", { update: bytesToBase64(encodeAwarenessUpdate(this.awareness, [this.doc.clientID])) });
  }

  // The cursors of users who left the note go at once rather than when they time out.
  private forgetAbsentCursors(peers: CollabPeer[]): void {
    const present = new Set(peers.map((peer) => peer.user_id));
    const absent = [...this.awareness.getStates()]
      .filter(([clientId, state]) => clientId !== this.doc.clientID && !present.has((state.user as { id?: string } | undefined)?.id ?? ""))
      .map(([clientId]) => clientId);
    if (absent.length) removeAwarenessStates(this.awareness, absent, this);
  }

  private send(event: string, payload: unknown): void {
    if (this.destroyed) return;
    this.options.transport.send(event, payload).catch(() => {
      // Not joined at the moment: the next "hello" brings the others up to date.
    });
  }

  private update(changes: Partial<CollabSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...changes };
    for (const listener of this.listeners) listener();
  }

  private clearSyncTimer(): void {
    if (this.syncTimer) clearTimeout(this.syncTimer);
    this.syncTimer = null;
  }
}
