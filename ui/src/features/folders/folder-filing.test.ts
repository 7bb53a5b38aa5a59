import { describe, expect, it } from "vitest";
import { notesInFolder, planNoteMove } from "./folder-filing";

describe("planNoteMove", () => {
  it.each([
    ["onto a folder with no folder shown files it", "f1", null, { add: "f1", remove: null }],
    ["onto another folder moves it out of the shown one", "f2", "f1", { add: "f2", remove: "f1" }],
    ["onto the shown folder changes nothing", "f1", "f1", { add: null, remove: null }],
    ["onto all notes takes it out of the shown folder", null, "f1", { add: null, remove: "f1" }],
    ["onto all notes with no folder shown changes nothing", null, null, { add: null, remove: null }],
  ])("%s", (_name, target, shown, expected) => {
    expect(planNoteMove(target, shown)).toEqual(expected);
  });
});

describe("notesInFolder", () => {
  const notes = [{ id: "a" }, { id: "b" }, { id: "c" }];
  const links = { a: ["f1"], b: ["f2", "f1"], c: [] };

  it("keeps the notes filed in the folder, in order", () => {
    expect(notesInFolder(notes, links, "f1").map((n) => n.id)).toEqual(["a", "b"]);
  });

  it("keeps every note without a folder and none for an unknown folder", () => {
    expect(notesInFolder(notes, links, null)).toBe(notes);
    expect(notesInFolder(notes, links, "zz")).toEqual([]);
  });
});
