// Markdown files of a note: the export's file name built from the title, and reading a file
// chosen for import (at most 5 MB). Error texts are shown to the user as they are.
export const kMaxImportBytes = 5 * 1024 * 1024;
export const kImportAccept = ".md,.markdown,text/markdown,text/plain";

// "<title>.md" keeping letters, digits, spaces, "-" and "_"; "note.md" when nothing is left.
export function markdownFileName(title: string): string {
  const kept = title.replace(/[^\p{L}\p{N} _-]/gu, "").trim();
  return (kept || "note") + ".md";
}

// The file's text; rejects with a French message when it is too large or cannot be read.
export async function readMarkdownFile(file: Blob): Promise<string> {
  if (file.size > kMaxImportBytes) throw new Error("Fichier trop volumineux : 5 Mo au maximum");
  try {
    return await file.text();
  } catch {
    throw new Error("Impossible de lire le fichier");
  }
}
