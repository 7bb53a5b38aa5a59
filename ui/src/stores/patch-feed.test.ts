import { expect, it } from "vitest";
import type { NotesPatch, NotesState } from "../features/notes/note-types";
import { applyListPatch } from "./list-patch";
import { PatchFeed } from "./patch-feed";
import type { NoteSummary } from "./record-types";

function mirror() {
  let state: NotesState = { notes: [], loading: false, error: null };
  const feed = new PatchFeed<NotesState, NotesPatch>(
    (patch) => (state = applyListPatch<NoteSummary, NotesState>(state, patch, "notes")),
    (snapshot) => (state = snapshot),
  );
  return { feed, titles: () => state.notes.map((n) => n.title) };
}

it("applies a patch that arrived before the snapshot after it, so the newer record wins", () => {
  const { feed, titles } = mirror();
  feed.patch({ upsert: [{ id: "a", title: "v2", preview: "", content_length: 0 }] });
  expect(titles()).toEqual([]);
  feed.snapshot({ notes: [{ id: "a", title: "v1", preview: "", content_length: 0 }], loading: false, error: null });
  expect(titles()).toEqual(["v2"]);
  feed.patch({ remove: ["a"] });
  expect(titles()).toEqual([]);
});

it("releases held patches even when the snapshot could not be read", () => {
  const { feed, titles } = mirror();
  feed.patch({ upsert: [{ id: "b", title: "b", preview: "", content_length: 0 }] });
  feed.snapshot(null);
  expect(titles()).toEqual(["b"]);
});
