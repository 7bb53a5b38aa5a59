import { describe, expect, it } from "vitest";
import type { Folder } from "../../stores/record-types";
import { ancestorIds, childFolders, findFolder, liveFolders, planFolderMove, rootFolders } from "./folder-hierarchy";

const folder = (id: string, parent: string | null = null, extra: Partial<Folder> = {}): Folder =>
  ({ id, name: id, parent_folder_id: parent, ...extra });

// root ─ child ─ grandchild; other stands alone; loopA and loopB are each other's parent.
const folders = [
  folder("root"), folder("child", "root"), folder("grandchild", "child"), folder("other"),
  folder("loopA", "loopB"), folder("loopB", "loopA"),
];

describe("planFolderMove", () => {
  it.each([
    ["onto itself does nothing", "root", "root", { kind: "none" }],
    ["into its child is refused", "root", "child", { kind: "into-descendant" }],
    ["into its grandchild is refused", "root", "grandchild", { kind: "into-descendant" }],
    ["into an unrelated folder moves it", "root", "other", { kind: "move", parentId: "other" }],
    ["a grandchild onto its grandparent moves it", "grandchild", "root", { kind: "move", parentId: "root" }],
    ["onto the top level moves it there", "grandchild", null, { kind: "move", parentId: null }],
    ["into a folder of a parent cycle ends", "root", "loopA", { kind: "move", parentId: "loopA" }],
    ["inside a parent cycle is refused, not looped", "loopA", "loopB", { kind: "into-descendant" }],
    ["onto a folder missing from the list moves it", "root", "ghost", { kind: "move", parentId: "ghost" }],
  ])("%s", (_name, dragged, target, expected) => {
    expect(planFolderMove(folders, dragged, target)).toEqual(expected);
  });
});

describe("ancestorIds", () => {
  it.each([
    ["a top-level folder has none", "root", []],
    ["a grandchild has its parent, then the top", "grandchild", ["child", "root"]],
    ["a parent cycle is walked once", "loopA", ["loopB", "loopA"]],
    ["an unknown folder has none", "ghost", []],
  ])("%s", (_name, id, expected) => {
    expect(ancestorIds(folders, id)).toEqual(expected);
  });
});

describe("lookups skip soft-deleted folders", () => {
  const gone = { deleted_at: "2026-01-02T00:00:00.000Z" };
  const list = [folder("a"), folder("b", null, gone), folder("c"), folder("a1", "a"), folder("a2", "a", gone)];
  const ids = (found: Folder[]) => found.map((f) => f.id);

  it("in the flat list, the roots and the children, keeping the order", () => {
    expect(ids(liveFolders(list))).toEqual(["a", "c", "a1"]);
    expect(ids(rootFolders(list))).toEqual(["a", "c"]);
    expect(ids(childFolders(list, "a"))).toEqual(["a1"]);
  });

  it("when looking a folder up by id", () => {
    expect(findFolder(list, "a1")?.name).toBe("a1");
    expect(findFolder(list, "b")).toBeUndefined();
  });
});
