import { describe, expect, it } from "vitest";
import { applyListPatch } from "./list-patch";
import type { ListPatch, Note } from "./record-types";

type State = { notes: Note[]; loading: boolean; error: string | null; noteFolders: Record<string, string[]> };
const note = (id: string, title = id, extra: Partial<Note> = {}): Note => ({ id, title, content: "", ...extra });
const base: State = { notes: [note("a"), note("b")], loading: false, error: "old", noteFolders: { a: ["f1"], b: ["f2"] } };
const apply = (patch: ListPatch<Note>) => applyListPatch<Note, State>(base, patch, "notes", ["noteFolders"]);

describe("applyListPatch", () => {
  it.each([
    ["replaces a record by id and keeps its place", { upsert: [note("a", "A2")] }, ["a:A2", "b:b"]],
    ["appends an unknown record", { upsert: [note("c")] }, ["a:a", "b:b", "c:c"]],
    ["drops removed ids, ignoring unknown ones", { remove: ["a", "zz"] }, ["b:b"]],
    ["hides a record upserted as soft-deleted", { upsert: [note("b", "b", { deleted_at: "2026-01-01T00:00:00.000Z" })] }, ["a:a"]],
    ["applies upserts before removals", { upsert: [note("c")], remove: ["c"] }, ["a:a", "b:b"]],
  ])("%s", (_name, patch, expected) => {
    const next = apply(patch);
    expect(next.notes.map((n) => n.id + ":" + n.title)).toEqual(expected);
    expect(base.notes.map((n) => n.title)).toEqual(["a", "b"]);
  });

  it("sets loading and error only when the patch carries them", () => {
    expect(apply({ loading: true })).toMatchObject({ loading: true, error: "old" });
    expect(apply({ error: null })).toMatchObject({ loading: false, error: null });
    expect(apply({}).notes).toBe(base.notes);
  });

  it("changes only the map entries the patch names, null removing one", () => {
    const next = apply({ noteFolders: { a: ["f1", "f3"], b: null, c: ["f4"] } });
    expect(next.noteFolders).toEqual({ a: ["f1", "f3"], c: ["f4"] });
    expect(base.noteFolders).toEqual({ a: ["f1"], b: ["f2"] });
  });
});
