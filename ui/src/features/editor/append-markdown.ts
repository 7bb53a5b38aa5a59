// Adds Markdown text (an AI result, a voice transcription, an imported file) to a note as
// blocks. A note open in the editor gets the blocks in its live document, which its automatic
// save then carries; the editor registers itself here by note id while it is mounted. Any
// other note is read, extended and saved through the note store. Runs on the page's event loop.
import { useNoteStore } from "../notes/use-note-store";
import { blocksToMarkdown, deserializeBlocks, markdownToBlocks, serializeBlocks } from "./markdown-blocks";
import type { BlockEditorHandle } from "./block-editor";

const openEditors = new Map<string, BlockEditorHandle>();

// Records the editor showing `noteId`; returns the function that forgets it.
export function registerOpenEditor(noteId: string, editor: BlockEditorHandle): () => void {
  openEditors.set(noteId, editor);
  return () => {
    if (openEditors.get(noteId) === editor) openEditors.delete(noteId);
  };
}

// Appends the blocks of `markdown` to a mounted editor's document; throws when parsing fails.
export function appendMarkdownToEditor(editor: BlockEditorHandle, markdown: string): void {
  editor.appendBlocks(markdownToBlocks(markdown));
}

// Resolves once the text is in the open editor's document, or saved with the note; rejects
// (nothing saved) when the note cannot be read or saved.
export async function appendMarkdownToNote(noteId: string, markdown: string): Promise<void> {
  const editor = openEditors.get(noteId);
  if (editor) return appendMarkdownToEditor(editor, markdown);
  const { refreshNote, updateNote } = useNoteStore.getState();
  const note = await refreshNote(noteId);
  if (!note) throw new Error("Note introuvable");
  const current = deserializeBlocks(note.content_blocks) ?? markdownToBlocks(note.content ?? "");
  const all = [...current, ...markdownToBlocks(markdown)];
  await updateNote(noteId, { content_format: "blocks", content_blocks: serializeBlocks(all), content: blocksToMarkdown(all) }, true);
}
