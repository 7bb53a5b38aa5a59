import { describe, expect, it } from "vitest";
import { nextIndex } from "./menu";

describe("menu keys", () => {
  it.each([
    ["ArrowDown", -1, 3, 0],
    ["ArrowDown", 2, 3, 0],
    ["ArrowUp", -1, 3, 2],
    ["ArrowUp", 0, 3, 2],
    ["Home", 2, 3, 0],
    ["End", 0, 3, 2],
    ["a", 0, 3, null],
    ["ArrowDown", -1, 0, null],
  ])("%s from item %i of %i moves to %s", (key, index, count, expected) => {
    expect(nextIndex(key, index, count)).toBe(expected);
  });
});
