import { beforeEach, expect, it, vi } from "vitest";
import { useNoteStore } from "../notes/use-note-store";
import type { Note } from "../notes/note-types";
import { appendMarkdownToNote, registerOpenEditor } from "./append-markdown";
import { markdownToBlocks, serializeBlocks } from "./markdown-blocks";

const stored: Note = { id: "n1", title: "Courses", content: "- pain", content_blocks: serializeBlocks(markdownToBlocks("# Liste")) };
const refreshNote = vi.fn<(id: string) => Promise<Note | null>>();
const updateNote = vi.fn<(id: string, changes: Partial<Note>, wait?: boolean) => Promise<Note>>();

beforeEach(() => {
  refreshNote.mockReset().mockResolvedValue(stored);
  updateNote.mockReset().mockImplementation(async (id, changes) => ({ ...stored, ...changes, id }));
  useNoteStore.setState({ refreshNote, updateNote });
});

it("appends to a closed note's blocks and saves them with their Markdown, waiting for the store", async () => {
  await appendMarkdownToNote("n1", "## Résumé\n\nTrois points.");
  expect(updateNote).toHaveBeenCalledWith("n1", expect.objectContaining({
    content_format: "blocks", content: "# Liste\n\n## Résumé\n\nTrois points.",
  }), true);
  const { content_blocks } = updateNote.mock.calls[0][1] as { content_blocks: { blocks: unknown[]; version: number } };
  expect([content_blocks.version, content_blocks.blocks.length]).toEqual([1, 3]);
});

it("starts from the note's Markdown when it has no blocks", async () => {
  refreshNote.mockResolvedValue({ ...stored, content_blocks: undefined });
  await appendMarkdownToNote("n1", "- lait");
  expect(updateNote.mock.calls[0][1].content).toBe("- pain\n- lait");
});

it("rejects, saving nothing, when the note is missing or the save fails", async () => {
  refreshNote.mockResolvedValueOnce(null);
  await expect(appendMarkdownToNote("n1", "texte")).rejects.toThrow("Note introuvable");
  expect(updateNote).not.toHaveBeenCalled();
  updateNote.mockRejectedValueOnce(new Error("hors ligne"));
  await expect(appendMarkdownToNote("n1", "texte")).rejects.toThrow("hors ligne");
});

it("hands the blocks to the open editor instead of the store, until it unregisters", async () => {
  const appendBlocks = vi.fn();
  const unregister = registerOpenEditor("n1", { appendBlocks });
  await appendMarkdownToNote("n1", "# Ajout");
  expect(appendBlocks.mock.calls[0][0]).toMatchObject([{ type: "heading", props: { level: 1 } }]);
  expect(refreshNote).not.toHaveBeenCalled();
  unregister();
  await appendMarkdownToNote("n1", "# Ajout");
  expect(appendBlocks).toHaveBeenCalledTimes(1);
  expect(updateNote).toHaveBeenCalledTimes(1);
});
