import { describe, expect, it } from "vitest";
import { captureKindFrom, captureRecord } from "./capture-record";

describe("capture kind from the address", () => {
  it.each([
    ["note", "note"],
    ["task", "task"],
    [null, "task"],
    ["", "task"],
    ["Note", "task"],
    ["event", "task"],
  ] as const)("%s gives %s", (type, kind) => {
    expect(captureKindFrom(type)).toBe(kind);
  });
});

describe("captured record", () => {
  it("makes a task with an empty description rather than none", () => {
    expect(captureRecord("task", "  Acheter du pain ", "   ")).toEqual({
      kind: "task",
      task: { title: "Acheter du pain", description: "", status: "todo", priority: "medium", ai_generated: false, ai_prompts: [], tags: [] },
    });
  });

  it("makes a Markdown note whose content is the trimmed text", () => {
    expect(captureRecord("note", "Idée", "\n  - un point\n")).toEqual({
      kind: "note",
      note: { title: "Idée", content: "- un point", content_format: "markdown", tags: [] },
    });
  });

  it.each(["", "   ", "\t\n"])("makes nothing of the blank title %j", (title) => {
    expect(captureRecord("task", title, "texte")).toBeNull();
    expect(captureRecord("note", title, "texte")).toBeNull();
  });
});
