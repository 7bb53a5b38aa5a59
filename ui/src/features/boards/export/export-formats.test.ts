import { expect, it } from "vitest";
import { boardExportFileName, boardExportFormats } from "./export-formats";

const now = new Date(2026, 2, 9, 14, 15, 30);

it("offers the five formats in order, the picture first", () => {
  expect(boardExportFormats.map((format) => format.value)).toEqual(["image", "pdf", "json", "csv", "markdown"]);
});

it.each([
  ["Sprint  Q3 Plan", "sprint-q3-plan"],
  ["My Scrum Board", "my-scrum-board"],
  ["  Équipe\tRéunion\n", "équipe-réunion"],
  ["看板 Доска", "看板-доска"],
  ["../../etc/passwd", "etcpasswd"],
  ["a:b*c?<d>|e\"f\\g", "abcdefg"],
  ["v1.2_final", "v12_final"],
  ["x\u0000y\u001f", "xy"],
  ["   ", "board"],
  ["?!", "board"],
  ["a".repeat(200), "a".repeat(80)],
])("names the export of %j %j-<local time stamp>", (title, base) => {
  expect(boardExportFileName(title, now, "json")).toBe(`${base}-2026-03-09-141530.json`);
});
