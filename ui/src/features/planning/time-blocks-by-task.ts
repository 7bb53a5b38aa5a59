// The time blocks of each task, for views that show many tasks at once (the task cards): the
// index is built once per list of blocks and each task's blocks are then a lookup, the same
// array for as long as the list does not change. Deleted blocks and blocks of no task are left
// out; each task's blocks are in start order.
import type { TimeBlock } from "../../stores/record-types";

const startOf = (block: TimeBlock) => new Date(block.start_time).getTime();

export function indexBlocksByTask(blocks: readonly TimeBlock[]): Map<string, TimeBlock[]> {
  const index = new Map<string, TimeBlock[]>();
  for (const block of blocks) {
    if (!block.task_id || block.deleted_at) continue;
    const own = index.get(block.task_id);
    if (own) own.push(block);
    else index.set(block.task_id, [block]);
  }
  for (const own of index.values()) own.sort((a, b) => startOf(a) - startOf(b));
  return index;
}

const noBlocks: TimeBlock[] = [];
let indexed: { blocks: readonly TimeBlock[]; index: Map<string, TimeBlock[]> } | null = null;

// The task's blocks in `blocks` (the store's list); safe as a store selector, as the answer
// keeps its identity until the list changes.
export function blocksOfTask(blocks: readonly TimeBlock[], taskId: string): TimeBlock[] {
  if (indexed?.blocks !== blocks) indexed = { blocks, index: indexBlocksByTask(blocks) };
  return indexed.index.get(taskId) ?? noBlocks;
}
