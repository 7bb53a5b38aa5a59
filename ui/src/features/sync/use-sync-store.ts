// useSyncStore: the synchronisation status the shell shows (pending and failed changes,
// running mark, last synchronisation, conflicts), mirrored from "sync.changed", and the
// actions of the "Sync" control, failed changes and the conflict choice.
import { createMirroredStore } from "../../stores/mirrored-store";
import type { SyncStatus } from "../../stores/record-types";

export interface SyncActions {
  synchronize(): Promise<{ ok: boolean; pending: number; ignored?: boolean }>;
  retryFailed(id?: number): Promise<void>;
  discardFailed(id: number): Promise<void>;
  resolveConflict(id: string, keepLocal: boolean): Promise<void>;
}

export type SyncState = SyncStatus & { error: string | null };

const idle: SyncState = {
  pending: 0, failed: 0, failedEntries: [], isSyncing: false, lastSyncTime: null, lastResult: null,
  conflicts: [], isOnline: true, wasOffline: false, lastChange: null, error: null,
};

const syncStore = createMirroredStore<SyncState, SyncStatus, SyncActions>({
  name: "[Sync]",
  initial: idle,
  stateMethod: "sync.getState",
  event: "sync.changed",
  applyPatch: (state, status) => ({ ...state, ...status }),
  fromSnapshot: (snapshot) => ({ ...idle, ...snapshot }),
  actions: (call) => ({
    synchronize: () => call("sync.synchronize"),
    retryFailed: async (id) => { await call("sync.retryFailed", { id }); },
    discardFailed: async (id) => { await call("sync.discardFailed", { id }); },
    resolveConflict: async (id, keepLocal) => { await call("sync.resolveConflict", { id, keepLocal }); },
  }),
});

export const useSyncStore = syncStore.use;
