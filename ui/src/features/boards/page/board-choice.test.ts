import { describe, expect, it } from "vitest";
import type { Board } from "../../../stores/record-types";
import { boardToShow } from "./board-choice";

const board = (id: string, isDefault = false): Board => ({ id, title: id, color: "#3b82f6", is_default: isDefault });
const first = board("first");
const home = board("home", true);
const other = board("other");

describe("boardToShow", () => {
  it.each<[string, Board[], string | null, string[], string | null]>([
    ["no board anywhere", [], null, [], null],
    ["boards without a default: the first", [first, other], null, [], "first"],
    ["the default board wins over the first", [first, home, other], null, [], "home"],
    ["a listed current board stays", [first, home, other], "other", ["first", "home", "other"], "other"],
    ["the current board deleted: the default", [first, home], "other", ["first", "home", "other"], "home"],
    ["the deleted current board was the default: the first left", [first, other], "home", ["first", "home", "other"], "first"],
    ["the last board deleted: none", [], "other", ["other"], null],
    ["a board just created and not listed yet stays", [first, home], "new", ["first", "home"], "new"],
  ])("%s", (_name, boards, currentId, previousIds, expected) => {
    expect(boardToShow(boards, currentId, new Set(previousIds))).toBe(expected);
  });
});
