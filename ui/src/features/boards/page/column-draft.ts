// The column dialog's fields as a draft: the colour palette, the draft a column (or a new one)
// starts from, and the check that turns a draft into the fields the store saves. Pure.
import type { BoardColumn } from "../../../stores/record-types";

export const columnPalette = [
  { name: "Gris", value: "#64748b" },
  { name: "Bleu", value: "#3b82f6" },
  { name: "Vert", value: "#10b981" },
  { name: "Orange", value: "#f59e0b" },
  { name: "Violet", value: "#8b5cf6" },
  { name: "Rouge", value: "#ef4444" },
] as const;

export const defaultColumnColor = "#3b82f6";

export interface ColumnDraft {
  title: string;
  color: string;
  wipLimit: string;        // as typed; empty means no limit
  isDoneColumn: boolean;
}

export type ColumnFields = {
  title: string;
  color: string;
  wip_limit: number | null;
  is_done_column: boolean;
};

export type DraftCheck = { fields: ColumnFields } | { errors: Partial<Record<"title" | "wipLimit", string>> };

// The draft of the column edited, or of a new column. An absent or 0 limit shows empty.
export function columnDraftFor(column?: BoardColumn | null): ColumnDraft {
  if (!column) return { title: "", color: defaultColumnColor, wipLimit: "", isDoneColumn: false };
  return {
    title: column.title,
    color: column.color,
    wipLimit: column.wip_limit ? String(column.wip_limit) : "",
    isDoneColumn: column.is_done_column,
  };
}

// The limit a typed text gives: null for none (empty or 0), a whole number, or the message
// that explains why the text is refused.
export function parseWipLimit(text: string): { limit: number | null } | { error: string } {
  const typed = text.trim();
  if (!typed) return { limit: null };
  if (!/^[-+]?\d+([.,]\d+)?$/.test(typed)) return { error: "La limite WIP doit être un nombre entier" };
  const value = Number(typed.replace(",", "."));
  if (value < 0) return { error: "La limite WIP ne peut pas être négative" };
  if (!Number.isSafeInteger(value)) return { error: "La limite WIP doit être un nombre entier" };
  return { limit: value === 0 ? null : value };
}

// The fields to save, or the messages of the fields that break a rule.
export function checkColumnDraft(draft: ColumnDraft): DraftCheck {
  const errors: Partial<Record<"title" | "wipLimit", string>> = {};
  const title = draft.title.trim();
  if (!title) errors.title = "Le titre est requis";
  const wip = parseWipLimit(draft.wipLimit);
  if ("error" in wip) errors.wipLimit = wip.error;
  if (!title || "error" in wip) return { errors };
  return { fields: { title, color: draft.color, wip_limit: wip.limit, is_done_column: draft.isDoneColumn } };
}
