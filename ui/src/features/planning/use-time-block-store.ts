// useTimeBlockStore: the page's mirror of the core's time-block store, made by
// createMirroredStore. Actions call the core (which checks the fields, writes locally first and
// sends when online); the list follows the core's "timeblocks.changed" patches.
import type { Args } from "../../bridge/methods";
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { ListPatch, TimeBlock } from "../../stores/record-types";

export interface TimeBlocksState {
  timeblocks: TimeBlock[];
  loading: boolean;
  error: string | null;
}

export interface TimeBlockActions {
  // Local blocks at once, then the backend's merged in (never over unsynced blocks).
  fetchTimeBlocks(): Promise<void>;
  addTimeBlock(block: Args<"timeblocks.addTimeBlock">["block"]): Promise<TimeBlock>;
  updateTimeBlock(id: string, changes: Partial<TimeBlock>): Promise<void>;
  deleteTimeBlock(id: string): Promise<void>;
  syncTimeBlocks(): Promise<void>;
  // The blocks starting within [start, end].
  getTimeBlocksByDateRange(start: string, end: string): Promise<TimeBlock[]>;
  // The blocks [start, end) overlaps, the edited one left out.
  detectConflicts(start: string, end: string, excludeId?: string): Promise<TimeBlock[]>;
}

const empty: TimeBlocksState = { timeblocks: [], loading: false, error: null };

const timeBlockStore = createMirroredStore<TimeBlocksState, ListPatch<TimeBlock>, TimeBlockActions>({
  name: "[TimeBlocks]",
  initial: empty,
  stateMethod: "timeblocks.getState",
  event: "timeblocks.changed",
  applyPatch: (state, patch) => applyListPatch<TimeBlock, TimeBlocksState>(state, patch, "timeblocks"),
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot }),
  actions: (call) => ({
    fetchTimeBlocks: async () => { await call("timeblocks.fetchTimeBlocks"); },
    addTimeBlock: (block) => call("timeblocks.addTimeBlock", { block }),
    updateTimeBlock: async (id, changes) => { await call("timeblocks.updateTimeBlock", { id, changes }); },
    deleteTimeBlock: async (id) => { await call("timeblocks.deleteTimeBlock", { id }); },
    syncTimeBlocks: async () => { await call("timeblocks.syncTimeBlocks"); },
    getTimeBlocksByDateRange: (start, end) => call("timeblocks.getTimeBlocksByDateRange", { start, end }),
    detectConflicts: (start, end, excludeId) => call("timeblocks.detectConflicts", { start, end, excludeId }),
  }),
});

export const useTimeBlockStore = timeBlockStore.use;
