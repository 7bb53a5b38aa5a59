import { describe, expect, it, vi } from "vitest";
import { PageWarmer, internalPath } from "./page-warming";

const page = async () => ({ default: () => null });

describe("page warming", () => {
  it("requests each page once, whatever path leads to it", () => {
    const load = vi.fn(page);
    const warmer = new PageWarmer((path) => (path === "/notes" || path === "/notes/1" ? load : undefined));
    warmer.warm("/notes");
    warmer.warm("/notes/1");
    warmer.warm("/nope");
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("requests a page again after a failed request", async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error("network")).mockImplementation(page);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const warmer = new PageWarmer(() => load);
    warmer.warm("/notes");
    await vi.waitFor(() => expect(warn).toHaveBeenCalled());
    warmer.warm("/notes");
    warmer.warm("/notes");
    expect(load).toHaveBeenCalledTimes(2);
    warn.mockRestore();
  });

  it.each([
    ["/notes", "/notes"],
    ["/tasks?x=1#a", "/tasks"],
    ["notes", "/notes"],
    ["http://127.0.0.1:8080/profile", "/profile"],
    ["https://example.org/notes", null],
    ["mailto:someone@example.org", null],
  ])("reads the link %s as %s", (href, path) => {
    expect(internalPath(href, "http://127.0.0.1:8080")).toBe(path);
  });
});
