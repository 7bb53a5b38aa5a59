import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import type { Block } from "../editor/markdown-blocks";
import { FakeChannel } from "./fake-channel";
import { NoteCollabProvider, kSyncWaitMs } from "./note-collab-provider";
import { startingStateOf } from "./starting-state";

const stored: Block[] = [paragraph("p1", "Bonjour")];

function paragraph(id: string, text: string): Block {
  return { id, type: "paragraph", props: {}, content: [{ type: "text", text, styles: {} }], children: [] } as unknown as Block;
}

let providers: NoteCollabProvider[] = [];

function open(channel: FakeChannel, userId: string, blocks: Block[] = stored): NoteCollabProvider {
  const provider = new NoteCollabProvider({
    transport: channel.transport(userId),
    user: { id: userId, name: userId, color: "#000", canEdit: true },
    start: () => startingStateOf({ title: "Titre", blocks }).update,
  });
  providers.push(provider);
  void provider.connect();
  return provider;
}

// Lets the joins resolve, then delivers what is queued.
async function settle(channel: FakeChannel): Promise<void> {
  for (let round = 0; round < 3; round++) {
    await Promise.resolve();
    channel.deliver();
  }
}

// Alice opens the note alone, then Bob joins her.
async function aliceThenBob(channel: FakeChannel) {
  const alice = open(channel, "alice");
  await settle(channel);
  const bob = open(channel, "bob");
  await settle(channel);
  return { alice, bob };
}

// The text of the document's first paragraph.
function firstText(provider: NoteCollabProvider): Y.XmlText {
  const texts = provider.fragment.createTreeWalker((node) => node instanceof Y.XmlText);
  return texts.next().value as Y.XmlText;
}

const textOf = (provider: NoteCollabProvider) => provider.fragment.toJSON();
const occurrences = (text: string, word: string) => text.split(word).length - 1;

beforeEach(() => {
  vi.useFakeTimers();
  providers = [];
});

afterEach(() => {
  for (const provider of providers) provider.destroy();
  vi.useRealTimers();
});

describe("NoteCollabProvider", () => {
  it("starts alone from the stored note at once", async () => {
    const channel = new FakeChannel();
    const alice = open(channel, "alice");
    await settle(channel);
    expect(alice.getSnapshot()).toMatchObject({ ready: true, connected: true, peers: [] });
    expect(textOf(alice)).toContain("Bonjour");
    expect(alice.title).toBe("Titre");
  });

  it("brings a late joiner the others' unsaved changes without a second copy of the note", async () => {
    const channel = new FakeChannel();
    const alice = open(channel, "alice");
    await settle(channel);
    firstText(alice).insert(0, "Alice ");
    alice.setTitle("Nouveau titre");
    const bob = open(channel, "bob");
    await settle(channel);
    expect(bob.getSnapshot().ready).toBe(true);
    expect(bob.getSnapshot().peers.map((peer) => peer.user_id)).toEqual(["alice"]);
    expect(textOf(bob)).toBe(textOf(alice));
    expect(occurrences(textOf(bob), "Bonjour")).toBe(1);
    expect(bob.title).toBe("Nouveau titre");
  });

  it("converges after concurrent edits", async () => {
    const channel = new FakeChannel();
    const { alice, bob } = await aliceThenBob(channel);
    firstText(alice).insert(0, "A1 ");
    firstText(bob).insert(7, " B1");
    firstText(alice).insert(0, "A2 ");
    await settle(channel);
    expect(textOf(alice)).toBe(textOf(bob));
    expect(textOf(alice)).toMatch(/A2 A1 .*B1/);
  });

  it("two people opening the same stored version at the same instant get one copy of it", async () => {
    const channel = new FakeChannel();
    const alice = open(channel, "alice");
    const bob = open(channel, "bob");
    await settle(channel);
    // Each saw the other present with an empty document, so both waited, then started from the stored note.
    expect(alice.getSnapshot().ready).toBe(false);
    vi.advanceTimersByTime(kSyncWaitMs);
    await settle(channel);
    expect(textOf(alice)).toBe(textOf(bob));
    expect(occurrences(textOf(alice), "Bonjour")).toBe(1);
  });

  it("catches up after a lost connection once the channel is joined again", async () => {
    const channel = new FakeChannel();
    const { alice, bob } = await aliceThenBob(channel);
    firstText(alice).insert(0, "perdu ");
    channel.dropQueued();
    expect(textOf(bob)).not.toContain("perdu");
    channel.reconnect("bob");
    await settle(channel);
    expect(textOf(bob)).toBe(textOf(alice));
  });

  it("starts from the stored note when the channel refuses the user", async () => {
    const channel = new FakeChannel((userId) => userId !== "carol");
    const carol = open(channel, "carol");
    await settle(channel);
    expect(carol.getSnapshot()).toMatchObject({ ready: true, refused: true, connected: false });
    expect(textOf(carol)).toContain("Bonjour");
  });

  it("shows the others' cursors' users and drops them when they leave", async () => {
    const channel = new FakeChannel();
    const alice = open(channel, "alice");
    const bob = open(channel, "bob");
    await settle(channel);
    const users = () => [...alice.awareness.getStates().values()].map((state) => (state.user as { id: string }).id).sort();
    expect(users()).toEqual(["alice", "bob"]);
    bob.destroy();
    await settle(channel);
    expect(users()).toEqual(["alice"]);
    expect(alice.getSnapshot().peers).toEqual([]);
  });
});
