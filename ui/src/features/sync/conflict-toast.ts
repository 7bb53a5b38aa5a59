// The conflict choice: when a record edited here while offline was also changed elsewhere,
// an error toast asks which version to keep ("Keep Local" or "Use Remote"). Page event loop.
import { toast } from "sonner";
import type { SyncConflict } from "../../stores/record-types";
import { useSyncStore } from "./use-sync-store";

export const kConflictToastMs = 10000;

export function conflictTitle(conflict: SyncConflict): string {
  return "Sync conflict detected in " + conflict.type;
}

export function showConflict(conflict: SyncConflict): void {
  const choose = (keepLocal: boolean) => {
    useSyncStore.getState().resolveConflict(conflict.id, keepLocal)
      .catch((error) => console.error("[Sync] Error resolving conflict:", error));
  };
  toast.error(conflictTitle(conflict), {
    id: "conflict-" + conflict.id,
    description: "There's a version conflict. Choose which version to keep.",
    duration: kConflictToastMs,
    action: { label: "Keep Local", onClick: () => choose(true) },
    cancel: { label: "Use Remote", onClick: () => choose(false) },
  });
}
