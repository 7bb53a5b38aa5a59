import { expect, it } from "vitest";
import { markdownFileName, readMarkdownFile } from "./markdown-file";

it.each([
  ["Réunion - 05/03/2026", "Réunion - 05032026.md"],
  ["notes_été: <brouillon>?", "notes_été brouillon.md"],
  ["  ", "note.md"],
  ["../../etc/passwd", "etcpasswd.md"],
  ["", "note.md"],
])("names the export of %j %j", (title, name) => {
  expect(markdownFileName(title)).toBe(name);
});

it("reads a Markdown file, refusing one over 5 MB or unreadable", async () => {
  await expect(readMarkdownFile(new Blob(["# Titre"]))).resolves.toBe("# Titre");
  await expect(readMarkdownFile(new Blob([new Uint8Array(5 * 1024 * 1024 + 1)]))).rejects.toThrow("Fichier trop volumineux : 5 Mo au maximum");
  const broken = { size: 10, text: () => Promise.reject(new Error("io")) } as unknown as Blob;
  await expect(readMarkdownFile(broken)).rejects.toThrow("Impossible de lire le fichier");
});
