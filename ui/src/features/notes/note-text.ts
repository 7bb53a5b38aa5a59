// Texts a note card and the note list derive from a note: the preview of its Markdown,
// its title or the untitled label, its date, and the list's filter and sort. Pure.
import type { Note } from "./note-types";

export const kUntitled = "Note sans titre";
const kPreviewLength = 150;

// The Markdown without its marks, code blocks as "[code]", line breaks folded, cut at 150 + "...".
export function notePreview(markdown: string): string {
  const plain = (markdown ?? "")
    .replace(/^#{1,6}\s/gm, "")
    .replace(/(\*\*|__)(.*?)\1/g, "$2")
    .replace(/(\*|_)(.*?)\1/g, "$2")
    .replace(/```[\s\S]*?```/g, "[code]")
    .replace(/`([^`]+)`/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\n+/g, " ")
    .trim();
  return plain.length > kPreviewLength ? plain.slice(0, kPreviewLength) + "..." : plain;
}

export function noteTitle(note: Pick<Note, "title">): string {
  return note.title?.trim() ? note.title : kUntitled;
}

// `updated_at` as "15 déc. 2026"; "" when absent or not a date.
export function noteDate(isoText: string | undefined): string {
  const date = isoText ? new Date(isoText) : null;
  if (!date || Number.isNaN(date.getTime())) return "";
  return date.toLocaleDateString("fr-FR", { day: "numeric", month: "short", year: "numeric" });
}

export type NoteSort = "date" | "title";

// Notes not soft-deleted whose title or text holds the search (any case), newest or A-Z first.
export function visibleNotes(notes: Note[], search: string, sort: NoteSort): Note[] {
  const needle = search.trim().toLocaleLowerCase("fr");
  const shown = notes.filter(
    (note) =>
      !note.deleted_at &&
      (!needle ||
        (note.title ?? "").toLocaleLowerCase("fr").includes(needle) ||
        (note.content ?? "").toLocaleLowerCase("fr").includes(needle)),
  );
  return shown.sort(sort === "title" ? byTitle : byNewest);
}

const byNewest = (a: Note, b: Note) => (b.updated_at ?? "").localeCompare(a.updated_at ?? "");
const byTitle = (a: Note, b: Note) => (a.title ?? "").localeCompare(b.title ?? "", "fr");
