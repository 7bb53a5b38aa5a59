import { describe, expect, it } from "vitest";
import { notePreview, noteDate, noteTitle, visibleNotes } from "./note-text";
import type { Note } from "./note-types";

describe("notePreview", () => {
  it.each([
    ["drops heading marks of every level", "# Titre\n###### Six", "Titre Six"],
    ["keeps bold and italic text without marks", "**gras** et *penché* et __fort__", "gras et penché et fort"],
    ["keeps inline code text", "lancer `npm test` ici", "lancer npm test ici"],
    ["keeps link text, drops the target", "voir [la doc](https://exemple.fr/x)", "voir la doc"],
    ["replaces fenced code with [code]", "avant\n```js\nlet x = 1;\n```\naprès", "avant [code] après"],
    ["folds runs of line breaks and trims", "\n\nun\n\n\ndeux\n", "un deux"],
    ["does not treat # without a space as a heading", "#hashtag", "#hashtag"],
    ["keeps exactly 150 characters uncut", "a".repeat(150), "a".repeat(150)],
  ])("%s", (_name, markdown, expected) => {
    expect(notePreview(markdown)).toBe(expected);
  });

  it("cuts a 400-character text to 150 characters followed by ...", () => {
    const preview = notePreview("x".repeat(400));
    expect(preview).toBe("x".repeat(150) + "...");
  });
});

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
  const notes: Note[] = [
    { id: "1", title: "Zèbre", content: "Rayures", updated_at: "2026-01-01T00:00:00.000Z" },
    { id: "2", title: "abeille", content: "Miel de FLEURS", updated_at: "2026-03-01T00:00:00.000Z" },
    { id: "3", title: "Effacée", content: "fleurs", updated_at: "2026-04-01T00:00:00.000Z", deleted_at: "2026-04-02T00:00:00.000Z" },
    { id: "4", title: "Éléphant", content: "", updated_at: "2026-02-01T00:00:00.000Z" },
  ];
  it.each([
    ["newest first, soft-deleted hidden", "", "date", ["2", "4", "1"]],
    ["title in French order", "", "title", ["2", "4", "1"]],
    ["search matches text ignoring case", "fleurs", "date", ["2"]],
    ["search matches title ignoring case", "ZÈBRE", "date", ["1"]],
    ["search with no match", "licorne", "date", []],
  ] as const)("%s", (_name, search, sort, ids) => {
    expect(visibleNotes(notes, search, sort).map((n) => n.id)).toEqual(ids);
  });
});
