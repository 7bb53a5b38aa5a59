// The way a note's collaboration provider talks to the other people on the note: join and
// leave the note's realtime channel, broadcast to the others, and hear their messages, their
// presence and the channel's status. `bridgeTransport` does it through the core (collab.*);
// tests wire providers to each other in memory.
import { invoke, subscribe } from "../../bridge";
import type { CollabPeer } from "../../stores/record-types";

export type JoinStatus = "SUBSCRIBED" | "CHANNEL_ERROR" | "PENDING";
export type ChannelStatus = "SUBSCRIBED" | "CHANNEL_ERROR" | "CLOSED";

export interface Presence {
  name: string;
  color: string;
  canEdit: boolean;
}

export interface CollabTransport {
  // Resolves with the channel's first status.
  join(presence: Presence): Promise<{ status: JoinStatus; reason?: string }>;
  leave(): Promise<void>;
  // Reaches the other members only.
  send(event: string, payload: unknown): Promise<void>;
  // Each function returns the one that stops listening.
  onMessage(listener: (event: string, payload: unknown) => void): () => void;
  onPresence(listener: (peers: CollabPeer[]) => void): () => void;
  onStatus(listener: (status: ChannelStatus) => void): () => void;
}

export function bridgeTransport(noteId: string): CollabTransport {
  return {
    join: (presence) => invoke("collab.join", { noteId, ...presence }),
    leave: async () => { await invoke("collab.leave", { noteId }); },
    send: async (event, payload) => { await invoke("collab.send", { noteId, event, payload }); },
    onMessage: (listener) => subscribe("collab.message", (message) => {
      if (message.noteId === noteId) listener(message.event, message.payload);
    }),
    onPresence: (listener) => subscribe("collab.presence", (presence) => {
      if (presence.noteId === noteId) listener(presence.peers);
    }),
    onStatus: (listener) => subscribe("collab.status", (status) => {
      if (status.noteId === noteId) listener(status.status);
    }),
  };
}
