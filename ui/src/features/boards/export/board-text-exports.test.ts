import { describe, expect, it } from "vitest";
import type { Board, BoardColumn, Task } from "../../../stores/record-types";
import { boardCsv } from "./board-csv";
import { boardJson } from "./board-json";
import { boardMarkdown } from "./board-markdown";

const board: Board = {
  id: "b", title: "Sprint Board", description: "Q3 work", color: "#3b82f6", is_default: true, template_type: "kanban",
  created_at: "2026-03-01T09:00:00+01:00", updated_at: "2026-03-08T18:30:00.000Z",
};
const column = (id: string, title: string, position: number, extra: Partial<BoardColumn> = {}): BoardColumn =>
  ({ id, board_id: "b", title, position, color: "#3b82f6", is_done_column: false, ...extra });
const columns = [
  column("done", "Done", 2, { is_done_column: true }), column("todo", "To Do", 0, { wip_limit: null }),
  column("progress", "In Progress", 1, { wip_limit: 3 }), column("other", "Done", 0, { board_id: "c" }),
];
const task = (id: string, extra: Partial<Task> = {}): Task =>
  ({ id, title: id, status: "todo", priority: "medium", board_id: "b", created_at: "2026-03-02T10:00:00.000Z", ...extra });
const now = new Date("2026-03-09T13:15:30.000Z");

// Splits an RFC 4180 text into rows of cells.
function readCsv(text: string): string[][] {
  const rows: string[][] = [[]];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if (quoted) {
      if (char === '"' && text[i + 1] === '"') { cell += '"'; i++; }
      else if (char === '"') quoted = false;
      else cell += char;
    } else if (char === '"') quoted = true;
    else if (char === ",") { rows[rows.length - 1].push(cell); cell = ""; }
    else if (char === "\n") { rows[rows.length - 1].push(cell); cell = ""; rows.push([]); }
    else cell += char;
  }
  rows[rows.length - 1].push(cell);
  return rows;
}

describe("CSV export", () => {
  it("writes the header and one row per task of the board that survives a round trip", () => {
    const tricky = task("t1", {
      title: 'Fix "login", then\nretry', description: 'Line one\r\nsays "hi"', status: "done", priority: "high",
      tags: ['say "x"', "ops"], due_date: "2026-03-09T00:00:00.000Z", completed_at: "2026-03-08T12:00:00.000Z",
    });
    const plain = task("t2", { description: null, tags: [] });
    const loose = task("loose", { board_id: null });
    const rows = readCsv(boardCsv(board, columns, [tricky, plain, loose, task("other", { board_id: "c" })], now));
    expect(rows).toEqual([
      ["Title", "Description", "Status", "Priority", "Tags", "Due Date", "Completed", "Created At"],
      ['Fix "login", then\nretry', 'Line one\r\nsays "hi"', "Done", "high", 'say "x", ops',
        new Date("2026-03-09T00:00:00.000Z").toString(), "Yes", new Date(tricky.created_at!).toString()],
      ["t2", "", "todo", "medium", "", "", "No", new Date(plain.created_at!).toString()],
    ]);
  });

  it.each([
    ["a done task with its completion time", { status: "done", completed_at: "2026-03-08T12:00:00.000Z" }, "Yes"],
    ["a reopened task that kept its completion time", { status: "in-progress", completed_at: "2026-03-08T12:00:00.000Z" }, "No"],
    ["a done task without completion time", { status: "done" }, "No"],
  ] as const)("marks %s as completed: %s", (_case, changes, completed) => {
    expect(readCsv(boardCsv(board, columns, [task("t", changes)], now))[1][6]).toBe(completed);
  });

  it.each([
    ["=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"],
    ["+1", "'+1"],
    ["-2", "'-2"],
    ["@SUM(A1)", "'@SUM(A1)"],
    ["a=b", "a=b"],
  ])("neutralises a cell starting a formula: %j", (text, written) => {
    const risky = task("t", { title: text, description: text, tags: [text], priority: text as Task["priority"] });
    const cells = readCsv(boardCsv(board, columns, [risky], now))[1];
    expect([cells[0], cells[1], cells[3], cells[4]]).toEqual([written, written, written, written]);
  });
});

describe("JSON export", () => {
  it("holds the board, its columns in order and its own tasks, without empty members", () => {
    const full = task("t1", {
      description: "", status: "done", tags: ["ops"], due_date: "2026-03-09T00:00:00+01:00",
      completed_at: "2026-03-08T12:00:00.000Z", updated_at: "2026-03-08T12:00:00.000Z", column_id: "done",
    });
    const document = JSON.parse(boardJson({ ...board, description: null }, columns, [full, task("loose", { board_id: undefined })], now)) as unknown;
    expect(document).toEqual({
      board: {
        id: "b", title: "Sprint Board", color: "#3b82f6", template_type: "kanban", is_default: true,
        created_at: "2026-03-01T08:00:00.000Z", updated_at: "2026-03-08T18:30:00.000Z",
      },
      columns: [
        { id: "todo", title: "To Do", color: "#3b82f6", position: 0, is_done_column: false },
        { id: "progress", title: "In Progress", color: "#3b82f6", position: 1, wip_limit: 3, is_done_column: false },
        { id: "done", title: "Done", color: "#3b82f6", position: 2, is_done_column: true },
      ],
      tasks: [{
        id: "t1", title: "t1", status: "done", priority: "medium", tags: ["ops"], due_date: "2026-03-08T23:00:00.000Z",
        completed_at: "2026-03-08T12:00:00.000Z", created_at: "2026-03-02T10:00:00.000Z", updated_at: "2026-03-08T12:00:00.000Z",
      }],
      exported_at: "2026-03-09T13:15:30.000Z",
      version: "1.0",
    });
  });

  it("is indented by two spaces", () => {
    expect(boardJson(board, [], [], now)).toMatch(/^\{\n {2}"board": \{\n {4}"id": "b",/);
  });
});

describe("Markdown export", () => {
  it("lists each column with its own tasks, the WIP count and the empty columns", () => {
    const day = (iso: string) => new Date(iso).toLocaleDateString();
    const tasks = [
      task("second", { title: "Ship it", column_id: "progress", board_position: 2, priority: "high", tags: ["ops", "web"] }),
      task("first", {
        title: "Review PR", status: "in-progress", board_position: 1, description: "Check the tests",
        completed_at: "2026-03-05T10:00:00.000Z", due_date: "2026-03-10T00:00:00.000Z",
      }),
      task("waiting", { title: "Plan" }),
      task("loose", { title: "Not on the board", board_id: null }),
    ];
    expect(boardMarkdown(board, columns, tasks, now)).toBe(
      "# Sprint Board\n\nQ3 work\n\n" +
      `**Created:** ${day(board.created_at!)}\n**Last Updated:** ${day(board.updated_at!)}\n\n---\n\n` +
      "## To Do\n\n" +
      "### ⬜ Plan\n\n- **Priority:** medium\n\n" +
      "## In Progress (WIP: 2/3)\n\n" +
      "### ⬜ Review PR\n\nCheck the tests\n\n- **Priority:** medium\n" +
      `- **Due Date:** ${day("2026-03-10T00:00:00.000Z")}\n\n` +
      "### ⬜ Ship it\n\n- **Priority:** high\n- **Tags:** ops, web\n\n" +
      "## Done\n\n*No tasks*\n\n" +
      `---\n\n*Exported from Quillmark on ${now.toLocaleDateString()}*\n`,
    );
  });

  it("ticks a completed task and leaves out an absent description", () => {
    const done = task("d", { title: "Release", status: "done", completed_at: "2026-03-08T12:00:00.000Z", priority: undefined });
    const text = boardMarkdown({ ...board, description: null }, columns, [done], now);
    expect(text).toMatch(/^# Sprint Board\n\n\*\*Created:\*\*/);
    expect(text).toContain("## Done\n\n### ✅ Release\n\n- **Priority:** None\n\n---");
  });
});
