// The note's block document as the rest of the app sees it: conversion to and from Markdown,
// and the envelope `{ blocks, version: 1 }` in which a note stores its blocks. Pure: no editor
// instance, no DOM.
import type { Block } from "./block-shapes";

export type { Block };
export { markdownToBlocks } from "./markdown-to-blocks";
export { blocksToMarkdown } from "./blocks-to-markdown";

export interface BlockEnvelope {
  blocks: Block[];
  version: 1;
}

// An envelope holding a deep copy of `blocks` made through JSON text; an empty one when the
// copy fails.
export function serializeBlocks(blocks: Block[]): BlockEnvelope {
  try {
    return { blocks: JSON.parse(JSON.stringify(blocks)) as Block[], version: 1 };
  } catch {
    return { blocks: [], version: 1 };
  }
}

// The blocks of a stored value: the value itself when it is a list, an envelope's `blocks`,
// otherwise undefined.
export function deserializeBlocks(value: unknown): Block[] | undefined {
  if (Array.isArray(value)) return value as Block[];
  if (value && typeof value === "object" && Array.isArray((value as { blocks?: unknown }).blocks)) {
    return (value as { blocks: Block[] }).blocks;
  }
  return undefined;
}
