import { describe, expect, it } from "vitest";
import type { Folder, Task } from "../../stores/record-types";
import {
  kNoFolderGroup, timelineBar, timelineDays, timelineGroups, timelineRange, timelineRows, type TimelineScale,
} from "./timeline-layout";

const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);
const iso = (date: Date) => date.toISOString();
const task = (id: string, fields: Partial<Task> = {}): Task => ({ id, title: id, status: "todo", priority: "medium", ...fields });

describe("timelineRange", () => {
  it.each<[TimelineScale, Date, Date, number]>([
    ["day", local(2026, 3, 11), local(2026, 3, 18), 7],
    ["week", local(2026, 3, 11), local(2026, 3, 25), 14],
    ["month", local(2026, 3, 1), local(2026, 4, 1), 31],
  ])("%s", (scale, start, end, columns) => {
    const range = timelineRange(scale, local(2026, 3, 11, 15, 40));
    expect(range).toEqual({ start, end });
    expect(timelineDays(range)).toHaveLength(columns);
  });
});

describe("timelineBar", () => {
  // A week from Wednesday 11 March.
  const range = timelineRange("day", local(2026, 3, 11));
  it.each<[string, Partial<Task>, ReturnType<typeof timelineBar>]>([
    ["start to end", { start_time: iso(local(2026, 3, 12, 9)), end_time: iso(local(2026, 3, 14, 8)) }, { offset: 1, span: 3 }],
    ["within one day", { start_time: iso(local(2026, 3, 11, 9)), end_time: iso(local(2026, 3, 11, 10)) }, { offset: 0, span: 1 }],
    ["creation to due date", { created_at: iso(local(2026, 3, 13, 12)), due_date: iso(local(2026, 3, 15, 12)) }, { offset: 2, span: 3 }],
    ["a day after the start without an end", { start_time: iso(local(2026, 3, 16, 20)) }, { offset: 5, span: 2 }],
    ["cut at the range's start", { start_time: iso(local(2026, 3, 1)), end_time: iso(local(2026, 3, 12, 10)) }, { offset: 0, span: 2 }],
    ["cut at the range's end", { start_time: iso(local(2026, 3, 16)), end_time: iso(local(2026, 4, 30)) }, { offset: 5, span: 2 }],
    ["an end before the start takes one column", { start_time: iso(local(2026, 3, 12, 9)), due_date: iso(local(2026, 3, 1)) }, { offset: 1, span: 1 }],
    ["wholly before", { start_time: iso(local(2026, 3, 1)), end_time: iso(local(2026, 3, 10, 23)) }, null],
    ["starting as the range ends", { start_time: iso(local(2026, 3, 18)) }, null],
    ["no date at all", {}, null],
    ["an unreadable start and no creation", { start_time: "demain" }, null],
  ])("%s", (_, fields, expected) => {
    expect(timelineBar(task("t", fields), range)).toEqual(expected);
  });
});

describe("timeline groups and rows", () => {
  const folders: Folder[] = [
    { id: "work", name: "Travail", color: "#ef4444" },
    { id: "gone", name: "Ancien", deleted_at: "2026-01-01T00:00:00Z" },
    { id: "home", name: "Maison" },
  ];
  const tasks = [
    task("a"), task("b"), task("c"), task("done", { status: "done" }), task("deleted", { deleted_at: "2026-01-01T00:00:00Z" }),
  ];
  const taskFolders = { a: ["work", "home"], b: ["gone", "home"], c: ["unknown"], done: ["work"] };
  const groups = timelineGroups(tasks, folders, taskFolders);

  it("puts each open task in the first of its folders that exists, else in no folder", () => {
    expect(groups.map((g) => [g.key, g.name, g.color, g.tasks.map((t) => t.id)])).toEqual([
      [kNoFolderGroup, "Sans projet", null, ["c"]],
      ["work", "Travail", "#ef4444", ["a"]],
      ["home", "Maison", null, ["b"]],
    ]);
  });

  it("opens folder groups and closes the no-folder one until toggled; an empty open group says so", () => {
    const withEmpty = timelineGroups([task("a")], folders, { a: ["work"] });
    const describeRows = (toggled: Set<string>) => timelineRows(withEmpty, toggled)
      .map((row) => (row.kind === "group" ? `${row.group.key}:${row.open ? "open" : "closed"}` : row.kind === "task" ? row.task.id : "empty"));
    expect(describeRows(new Set())).toEqual([`${kNoFolderGroup}:closed`, "work:open", "a", "home:open", "empty"]);
    expect(describeRows(new Set([kNoFolderGroup, "work"]))).toEqual([`${kNoFolderGroup}:open`, "empty", "work:closed", "home:open", "empty"]);
  });
});
