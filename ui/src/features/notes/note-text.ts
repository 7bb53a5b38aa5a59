// Texts a note card and the note list derive from a list entry: its title or the untitled
// label, its date, and the list's filter and sort. (The preview is computed by the core.) Pure.
import type { NoteSummary } from "./note-types";

export const kUntitled = "Note sans titre";
export function noteTitle(note: Pick<NoteSummary, "title">): string {
  return note.title?.trim() ? note.title : kUntitled;
}

// `updated_at` as "15 déc. 2026"; "" when absent or not a date.
export function noteDate(isoText: string | undefined): string {
  const date = isoText ? new Date(isoText) : null;
  if (!date || Number.isNaN(date.getTime())) return "";
  return date.toLocaleDateString("fr-FR", { day: "numeric", month: "short", year: "numeric" });
}

export type NoteSort = "date" | "title";

// Notes not soft-deleted, those among `matches` when a search is under way (null: none), newest
// or A-Z first.
export function visibleNotes(notes: NoteSummary[], matches: ReadonlySet<string> | null, sort: NoteSort): NoteSummary[] {
  const shown = notes.filter((note) => !note.deleted_at && (!matches || matches.has(note.id)));
  return shown.sort(sort === "title" ? byTitle : byNewest);
}

// ISO 8601 times of one form sort as plain text; titles in French order through one collator
// (much faster than localeCompare on every comparison of 10,000 notes).
const frenchOrder = new Intl.Collator("fr");
const byNewest = (a: NoteSummary, b: NoteSummary) => {
  const [left, right] = [a.updated_at ?? "", b.updated_at ?? ""];
  return left < right ? 1 : left > right ? -1 : 0;
};
const byTitle = (a: NoteSummary, b: NoteSummary) => frenchOrder.compare(a.title ?? "", b.title ?? "");
