import { expect, it } from "vitest";
import { noteTemplates } from "./note-templates";

const day = new Date(2026, 2, 5, 10, 0, 0);
const template = (id: string) => noteTemplates.find((t) => t.id === id)!;

it("offers the templates in order, the blank one empty", () => {
  expect(noteTemplates.map((t) => t.id)).toEqual(["blank", "meeting", "brainstorming", "dev", "project", "daily-log"]);
  expect([template("blank").defaultTitle(day), template("blank").defaultContent(day)]).toEqual(["", ""]);
});

it("dates the daily log in the short and long French forms", () => {
  expect(template("daily-log").defaultTitle(day)).toBe("Daily Log - 05/03/2026");
  expect(template("daily-log").defaultContent(day)).toMatch(/^# Daily Log - jeudi 5 mars 2026\n/);
  expect(template("meeting").defaultContent(day)).toContain("- **Date :** 05/03/2026\n");
});
