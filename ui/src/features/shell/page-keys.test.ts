import { describe, expect, it } from "vitest";
import { pageKeyOf } from "./page-keys";

describe("pageKeyOf", () => {
  it("names keys the way the action tables do and leaves combinations alone", () => {
    const plain = { ctrlKey: false, metaKey: false, altKey: false };
    const cases: [Partial<KeyboardEvent>, string | null][] = [
      [{ ...plain, key: "T" }, "t"],
      [{ ...plain, key: "w" }, "w"],
      [{ ...plain, key: " " }, "Space"],
      [{ ...plain, key: "ArrowLeft" }, "ArrowLeft"],
      [{ ...plain, key: "t", ctrlKey: true }, null],
      [{ ...plain, key: "k", metaKey: true }, null],
      [{ ...plain, key: "s", altKey: true }, null],
    ];
    for (const [event, name] of cases) expect(pageKeyOf(event as KeyboardEvent)).toBe(name);
  });
});
