import { describe, expect, it } from "vitest";
import { noteDate, noteTitle, visibleNotes } from "./note-text";
import type { NoteSummary } from "./note-types";

describe("note labels", () => {
  it("shows the untitled label for an empty or blank title", () => {
    expect(noteTitle({ title: "" })).toBe("Note sans titre");
    expect(noteTitle({ title: "   " })).toBe("Note sans titre");
    expect(noteTitle({ title: "Courses" })).toBe("Courses");
  });

  it("formats the date in French and tolerates a missing one", () => {
    expect(noteDate("2026-03-05T12:00:00.000Z")).toBe("5 mars 2026");
    expect(noteDate(undefined)).toBe("");
    expect(noteDate("pas une date")).toBe("");
  });
});

describe("visibleNotes", () => {
  const note = (id: string, title: string, updated_at: string, deleted_at?: string): NoteSummary =>
    ({ id, title, updated_at, deleted_at, preview: "", content_length: 0 });
  const notes = [
    note("1", "Zèbre", "2026-01-01T00:00:00.000Z"),
    note("2", "abeille", "2026-03-01T00:00:00.000Z"),
    note("3", "Effacée", "2026-04-01T00:00:00.000Z", "2026-04-02T00:00:00.000Z"),
    note("4", "Éléphant", "2026-02-01T00:00:00.000Z"),
  ];
  it.each([
    ["newest first, soft-deleted hidden", null, "date", ["2", "4", "1"]],
    ["title in French order", null, "title", ["2", "4", "1"]],
    ["only the search's matches, deleted ones still hidden", new Set(["1", "3"]), "date", ["1"]],
    ["a search with no match", new Set<string>(), "date", []],
  ] as const)("%s", (_name, matches, sort, ids) => {
    expect(visibleNotes(notes, matches, sort).map((n) => n.id)).toEqual(ids);
  });
});
