import { describe, expect, it } from "vitest";
import { isSaver } from "./participants";

const owner = "u-owner";
const editor = (user_id: string) => ({ user_id, can_edit: true });
const reader = (user_id: string) => ({ user_id, can_edit: false });

describe("isSaver", () => {
  it.each([
    ["the owner, alone", { id: owner, canEdit: true }, [], true],
    ["the owner, with editors", { id: owner, canEdit: true }, [editor("a")], true],
    ["an editor while the owner is there", { id: "a", canEdit: true }, [editor(owner)], false],
    ["the smallest editor id without the owner", { id: "a", canEdit: true }, [editor("b"), reader("0")], true],
    ["a larger editor id without the owner", { id: "b", canEdit: true }, [editor("a")], false],
    ["an editor alone", { id: "b", canEdit: true }, [], true],
    ["an editor whose only company is readers", { id: "b", canEdit: true }, [reader("a")], true],
    ["a reader, alone", { id: "a", canEdit: false }, [], false],
  ])("%s", (_case, self, peers, expected) => {
    expect(isSaver(self, owner, peers)).toBe(expected);
  });
});

