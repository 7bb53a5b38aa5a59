import { describe, expect, it } from "vitest";
import type { BoardColumn } from "../../../stores/record-types";
import { checkColumnDraft, columnDraftFor, parseWipLimit, type ColumnDraft } from "./column-draft";

const column = (extra: Partial<BoardColumn> = {}): BoardColumn =>
  ({ id: "c", board_id: "b", title: "Review", position: 3, color: "#8b5cf6", is_done_column: false, ...extra });

describe("columnDraftFor", () => {
  it("starts a new column empty, blue, unlimited and not done", () => {
    expect(columnDraftFor(null)).toEqual({ title: "", color: "#3b82f6", wipLimit: "", isDoneColumn: false });
  });

  it.each<[string, Partial<BoardColumn>, string]>([
    ["a limit shows as its number", { wip_limit: 5 }, "5"],
    ["a 0 limit shows empty", { wip_limit: 0 }, ""],
    ["no limit shows empty", { wip_limit: null }, ""],
  ])("%s", (_name, extra, shown) => {
    expect(columnDraftFor(column(extra)).wipLimit).toBe(shown);
  });

  it("copies an edited column's title, colour and done mark", () => {
    expect(columnDraftFor(column({ is_done_column: true }))).toMatchObject({ title: "Review", color: "#8b5cf6", isDoneColumn: true });
  });
});

describe("parseWipLimit", () => {
  it.each<[string, object]>([
    ["", { limit: null }],
    ["   ", { limit: null }],
    ["0", { limit: null }],
    ["3", { limit: 3 }],
    [" 12 ", { limit: 12 }],
    ["4.0", { limit: 4 }],
    ["-1", { error: "La limite WIP ne peut pas être négative" }],
    ["2.5", { error: "La limite WIP doit être un nombre entier" }],
    ["2,5", { error: "La limite WIP doit être un nombre entier" }],
    ["abc", { error: "La limite WIP doit être un nombre entier" }],
    ["1e3", { error: "La limite WIP doit être un nombre entier" }],
    ["0x10", { error: "La limite WIP doit être un nombre entier" }],
    ["99999999999999999999", { error: "La limite WIP doit être un nombre entier" }],
  ])("%j → %j", (text, expected) => {
    expect(parseWipLimit(text)).toEqual(expected);
  });
});

describe("checkColumnDraft", () => {
  const draft = (extra: Partial<ColumnDraft> = {}): ColumnDraft => ({ title: "  En cours ", color: "#f59e0b", wipLimit: "3", isDoneColumn: false, ...extra });

  it("gives the trimmed fields to save", () => {
    expect(checkColumnDraft(draft())).toEqual({ fields: { title: "En cours", color: "#f59e0b", wip_limit: 3, is_done_column: false } });
    expect(checkColumnDraft(draft({ wipLimit: "0", isDoneColumn: true }))).toMatchObject({ fields: { wip_limit: null, is_done_column: true } });
  });

  it("reports every field at fault at once", () => {
    expect(checkColumnDraft(draft({ title: "   ", wipLimit: "-2" }))).toEqual({
      errors: { title: "Le titre est requis", wipLimit: "La limite WIP ne peut pas être négative" },
    });
  });
});
