// The JSON export: the board, its columns left to right and its tasks, with the time of the
// export and the document version, indented by two spaces. Timestamps are ISO 8601; members
// without a value (absent, null or "") are left out.
import type { StoredRecord } from "../../../stores/record-types";
import { columnsForBoard } from "../board-rules";
import { exportedTasks, isoText, type BoardTextBuilder } from "./board-export-data";

const boardMembers = ["id", "title", "description", "color", "template_type", "is_default", "created_at", "updated_at"];
const columnMembers = ["id", "title", "color", "position", "wip_limit", "is_done_column"];
const taskMembers = ["id", "title", "description", "status", "priority", "tags", "due_date", "completed_at", "created_at", "updated_at"];
const timestampMembers = new Set(["created_at", "updated_at", "due_date", "completed_at"]);

function picked(record: StoredRecord, members: readonly string[]): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const member of members) {
    const value = record[member];
    if (value === undefined || value === null || value === "") continue;
    kept[member] = timestampMembers.has(member) && typeof value === "string" ? isoText(value) : value;
  }
  return kept;
}

export const boardJson: BoardTextBuilder = (board, columns, tasks, now) => JSON.stringify({
  board: picked(board, boardMembers),
  columns: columnsForBoard(columns, board.id).map((column) => picked(column, columnMembers)),
  tasks: exportedTasks(tasks, board).map((task) => picked(task, taskMembers)),
  exported_at: now.toISOString(),
  version: "1.0",
}, null, 2);
