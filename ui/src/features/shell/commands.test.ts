import { describe, expect, it } from "vitest";
import {
  actionCommands, commandMatches, gKeyHint, goToRows, isCurrentRoute, liveActions, liveNewItems,
  navigationEntries, pageForPath, relatedBuiltRoutes, routeForGKey, workspacePages, type PageEntry,
} from "./commands";

const stubLoader = async () => ({ default: () => null });
// The registry as it will be once every page is built.
const allBuilt: PageEntry[] = workspacePages.map((page) => ({ ...page, load: page.load ?? stubLoader }));
const builtOnly = (...routes: string[]): PageEntry[] =>
  workspacePages.map((page) => ({ ...page, load: routes.includes(page.route) ? stubLoader : undefined }));

describe("current entry", () => {
  it.each([
    ["/tasks", "/tasks", true],
    ["/tasks", "/tasks/42/edit", true],
    ["/tasks", "/tasksx", false],
    ["/tasks", "/", false],
    ["/admin/database", "/admin/database", true],
  ])("route %s is current at %s: %s", (route, path, current) => {
    expect(isCurrentRoute(route, path)).toBe(current);
  });

  it("finds the page of a path below its route", () => {
    expect(pageForPath("/tasks/42", allBuilt)?.label).toBe("Tasks");
    expect(pageForPath("/nope", allBuilt)).toBeUndefined();
  });
});

describe("what the menus list", () => {
  it("lists every navigation entry in order once all pages are built", () => {
    expect(navigationEntries(allBuilt).map((page) => page.label)).toEqual(
      ["Dashboard", "Tasks", "Notes", "Calendar", "Kanban", "Analytics", "Pomodoro", "Templates", "Tags", "Embeddings"]);
  });

  it("lists only the built pages", () => {
    const pages = builtOnly("/dashboard", "/notes", "/profile");
    expect(navigationEntries(pages).map((page) => page.route)).toEqual(["/dashboard", "/notes"]);
    expect(goToRows(pages).map((row) => row.label)).toEqual(
      ["Go to Dashboard", "Go to Notes", "Go to Settings", "Go to Profile"]);
    expect(liveActions(pages).map((action) => action.label)).toEqual(["Create New Note", "Create New Folder"]);
    expect(liveNewItems(pages).map((item) => item.label)).toEqual(["Note"]);
    expect(gKeyHint(pages)).toBe("D/N/S");
  });

  it("gives the full palette and g keys once all pages are built", () => {
    expect(goToRows(allBuilt).map((row) => row.label)).toEqual([
      "Go to Dashboard", "Go to Tasks", "Go to Notes", "Go to Calendar", "Go to Kanban", "Go to Analytics",
      "Go to Pomodoro", "Go to Templates", "Go to Settings", "Go to Profile"]);
    expect(liveActions(allBuilt)).toEqual(actionCommands);
    expect(gKeyHint(allBuilt)).toBe("D/T/N/C/K/A/P/M/S");
  });

  it("maps g keys to routes in either case, settings to the profile", () => {
    expect(routeForGKey("T", allBuilt)).toBe("/tasks");
    expect(routeForGKey("s", allBuilt)).toBe("/profile");
    expect(routeForGKey("t", builtOnly("/notes"))).toBeUndefined();
    expect(routeForGKey("x", allBuilt)).toBeUndefined();
  });
});

describe("palette filter", () => {
  const rows = [...goToRows(allBuilt), ...actionCommands];
  const shown = (search: string) => rows.filter((row) => commandMatches(row.label, row.keywords, search)).map((row) => row.label);

  it("matches a keyword: focus shows the pomodoro rows", () => {
    expect(shown("focus")).toEqual(["Go to Pomodoro", "Start Pomodoro Timer"]);
  });

  it("matches the label without regard to case, and text inside a keyword", () => {
    expect(shown("GO TO KAN")).toEqual(["Go to Kanban"]);
    expect(shown("sched")).toEqual(["Go to Calendar"]);
  });

  it.each(["semantic", "RECHERCHE", "ia", "search"])("finds the semantic search from %s", (search) => {
    expect(shown(search)).toContain("Recherche sémantique");
  });

  it("keeps everything for an empty search and nothing for a stray one", () => {
    expect(shown("  ")).toHaveLength(rows.length);
    expect(shown("zzz")).toEqual([]);
  });
});

describe("page warming", () => {
  it("warms the built related pages of the current page", () => {
    expect(relatedBuiltRoutes("/dashboard", allBuilt)).toEqual(["/tasks", "/notes", "/calendar", "/analytics"]);
    expect(relatedBuiltRoutes("/dashboard", builtOnly("/dashboard", "/notes"))).toEqual(["/notes"]);
    expect(relatedBuiltRoutes("/tasks/42", allBuilt)).toEqual(["/dashboard", "/calendar", "/kanban", "/notes"]);
    expect(relatedBuiltRoutes("/nope", allBuilt)).toEqual([]);
  });
});
