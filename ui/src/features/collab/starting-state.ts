// The starting state of a note's shared document, built from the stored note (its blocks, else
// its Markdown) the same way on every device: block ids come from their position when the
// note has none of its own, and the state is written by a Yjs client whose id is a hash of its
// serialized content. Two people opening the same stored version at the same instant thus add
// the very same changes, which Yjs merges into one copy instead of two.
import { BlockNoteEditor } from "@blocknote/core";
import { blocksToYXmlFragment } from "@blocknote/core/yjs";
import * as Y from "yjs";
import { markdownToBlocks, type Block } from "../editor/markdown-blocks";
import { safeBlocks } from "../editor/safe-blocks";

// Where the editor's document and the note's title live in the shared document.
export const kFragmentName = "document-store";
export const kNoteMapName = "note";

export interface StartingSource {
  title: string;
  blocks?: Block[] | null;
  markdown?: string | null;
}

export interface StartingState {
  clientId: number;
  update: Uint8Array;
}

// Only the schema of this editor is used: it is never shown.
let schemaEditor: BlockNoteEditor | null = null;

export function startingStateOf(source: StartingSource): StartingState {
  const blocks = startingBlocks(source);
  const clientId = hashToClientId(JSON.stringify({ title: source.title, blocks }));
  const doc = new Y.Doc();
  doc.clientID = clientId;
  schemaEditor ??= BlockNoteEditor.create();
  doc.transact(() => {
    doc.getMap(kNoteMapName).set("title", source.title);
    if (blocks.length) blocksToYXmlFragment(schemaEditor!, blocks as never, doc.getXmlFragment(kFragmentName));
  });
  const update = Y.encodeStateAsUpdate(doc);
  doc.destroy();
  return { clientId, update };
}

function startingBlocks({ blocks, markdown }: StartingSource): Block[] {
  if (blocks?.length) return withStableIds(safeBlocks(blocks), false);
  try {
    return withStableIds(markdownToBlocks(markdown ?? ""), true);
  } catch {
    return [];
  }
}

// Numbers the blocks in document order: all of them, or only those without an id.
function withStableIds(blocks: Block[], replace: boolean): Block[] {
  let next = 0;
  const number = (list: Block[]): Block[] => list.map((block) => {
    const id = replace || !block.id ? "block-" + next++ : block.id;
    return { ...block, id, children: Array.isArray(block.children) ? number(block.children) : [] };
  });
  return number(blocks);
}

// FNV-1a over the text, as a non-zero 32-bit client id.
function hashToClientId(text: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < text.length; index++) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash || 1;
}
