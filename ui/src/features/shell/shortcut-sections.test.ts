import { describe, expect, it } from "vitest";
import { workspacePages, type PageEntry } from "./commands";
import { shortcutSections } from "./shortcut-sections";

const stubLoader = async () => ({ default: () => null });
const builtOnly = (...routes: string[]): PageEntry[] =>
  workspacePages.map((page) => ({ ...page, load: routes.includes(page.route) ? stubLoader : undefined }));

describe("shortcuts dialog", () => {
  it("names the command key Cmd on a Mac and Ctrl elsewhere", () => {
    const first = (isMac: boolean) => shortcutSections(isMac, builtOnly())[0].rows[0].keys;
    expect(first(true)).toEqual(["Cmd", "K"]);
    expect(first(false)).toEqual(["Ctrl", "K"]);
  });

  it("lists the g keys of built pages and the sections of built pages only", () => {
    const sections = shortcutSections(false, builtOnly("/dashboard", "/notes", "/profile"));
    expect(sections.map((section) => section.title)).toEqual(["Global", "Navigation", "Actions", "Notes", "Editor", "Theme"]);
    expect(sections[1].rows).toEqual([
      { keys: ["G", "D"], description: "Go to Dashboard" },
      { keys: ["G", "N"], description: "Go to Notes" },
      { keys: ["G", "S"], description: "Go to Settings" },
    ]);
  });

  it("splits the two-arrow rows into their two keys", () => {
    const kanban = shortcutSections(true, builtOnly("/kanban")).find((section) => section.title === "Kanban")!;
    expect(kanban.rows[1]).toEqual({ keys: ["←", "→"], description: "Move card between columns" });
  });
});
