import { describe, expect, it } from "vitest";
import { selectionChanges } from "./folder-selection";

describe("selectionChanges", () => {
  it.each([
    ["nothing changed", ["a", "b"], ["b", "a"], { add: [], remove: [] }],
    ["one of two unchecked", ["a", "b"], ["a"], { add: [], remove: ["b"] }],
    ["checked from none", [], ["c", "a"], { add: ["c", "a"], remove: [] }],
    ["swapped", ["a"], ["b"], { add: ["b"], remove: ["a"] }],
  ])("%s", (_name, current, selected, expected) => {
    expect(selectionChanges(current, selected)).toEqual(expected);
  });
});
