import { describe, expect, it } from "vitest";
import { applyNotesPatch } from "./note-patch";
import type { Note, NotesState } from "./note-types";

const note = (id: string, title = id, extra: Partial<Note> = {}): Note => ({ id, title, content: "", ...extra });
const base: NotesState = { notes: [note("a"), note("b")], loading: false, error: "old" };

describe("applyNotesPatch", () => {
  it.each([
    ["replaces a record by id and keeps its place", { upsert: [note("a", "A2")] }, ["a:A2", "b:b"]],
    ["appends an unknown record", { upsert: [note("c")] }, ["a:a", "b:b", "c:c"]],
    ["drops removed ids, ignoring unknown ones", { remove: ["a", "zz"] }, ["b:b"]],
    ["hides a record upserted as soft-deleted", { upsert: [note("b", "b", { deleted_at: "2026-01-01T00:00:00.000Z" })] }, ["a:a"]],
    ["applies upserts before removals", { upsert: [note("c")], remove: ["c"] }, ["a:a", "b:b"]],
  ])("%s", (_name, patch, expected) => {
    const next = applyNotesPatch(base, patch);
    expect(next.notes.map((n) => n.id + ":" + n.title)).toEqual(expected);
    expect(base.notes.map((n) => n.title)).toEqual(["a", "b"]);
  });

  it("sets loading and error only when the patch carries them", () => {
    expect(applyNotesPatch(base, { loading: true })).toMatchObject({ loading: true, error: "old" });
    expect(applyNotesPatch(base, { error: null })).toMatchObject({ loading: false, error: null });
    expect(applyNotesPatch(base, {}).notes).toBe(base.notes);
  });
});
