// An in-memory realtime channel for tests: members join with their presence, broadcasts reach
// the other members when the test delivers them (`deliver`), so edits made between two
// deliveries are concurrent. Presence is announced to everyone at each join and leave.
import type { CollabPeer } from "../../stores/record-types";
import type { ChannelStatus, CollabTransport, JoinStatus } from "./collab-transport";

interface Member {
  userId: string;
  peer: CollabPeer | null;
  messageListeners: Set<(event: string, payload: unknown) => void>;
  presenceListeners: Set<(peers: CollabPeer[]) => void>;
  statusListeners: Set<(status: ChannelStatus) => void>;
}

export class FakeChannel {
  private readonly members: Member[] = [];
  private queue: (() => void)[] = [];

  constructor(private readonly allowed: (userId: string) => boolean = () => true) {}

  transport(userId: string): CollabTransport {
    const member: Member = { userId, peer: null, messageListeners: new Set(), presenceListeners: new Set(), statusListeners: new Set() };
    this.members.push(member);
    const listen = <T>(set: Set<T>, listener: T) => {
      set.add(listener);
      return () => void set.delete(listener);
    };
    return {
      join: async (presence) => {
        if (!this.allowed(userId)) return { status: "CHANNEL_ERROR" as JoinStatus, reason: "refusé" };
        member.peer = { user_id: userId, name: presence.name, color: presence.color, can_edit: presence.canEdit };
        this.queue.push(() => this.announcePresence());
        return { status: "SUBSCRIBED" as JoinStatus };
      },
      leave: async () => {
        member.peer = null;
        this.queue.push(() => this.announcePresence());
      },
      send: async (event, payload) => {
        if (!member.peer) throw new Error("not joined");
        const copy = JSON.parse(JSON.stringify(payload)) as unknown;
        for (const other of this.joined().filter((candidate) => candidate !== member)) {
          this.queue.push(() => other.messageListeners.forEach((listener) => listener(event, copy)));
        }
      },
      onMessage: (listener) => listen(member.messageListeners, listener),
      onPresence: (listener) => listen(member.presenceListeners, listener),
      onStatus: (listener) => listen(member.statusListeners, listener),
    };
  }

  // Delivers every queued message and presence change, and what they cause, in order.
  deliver(): void {
    while (this.queue.length) this.queue.shift()!();
  }

  // The channel reconnects `userId`: its member is told "SUBSCRIBED" again.
  reconnect(userId: string): void {
    for (const member of this.joined().filter((candidate) => candidate.userId === userId)) {
      member.statusListeners.forEach((listener) => listener("SUBSCRIBED"));
    }
  }

  // Loses every message not delivered yet (a connection cut).
  dropQueued(): void {
    this.queue = [];
  }

  private joined(): Member[] {
    return this.members.filter((member) => member.peer !== null);
  }

  private announcePresence(): void {
    for (const member of this.joined()) {
      const others = this.joined().filter((other) => other.userId !== member.userId).map((other) => other.peer!);
      member.presenceListeners.forEach((listener) => listener(others));
    }
  }
}
