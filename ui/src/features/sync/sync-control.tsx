// The "Sync" control: runs a full synchronisation (disabled, its icon turning, while one runs),
// shows a check mark for two seconds after a successful run, and tells the last synchronisation
// time in its tooltip. Beside it, the changes the backend kept refusing, to retry or discard,
// and the conflicts still waiting for a choice (their toasts shown again).
import { useEffect, useState } from "react";
import { Check, GitCompare, RefreshCw } from "lucide-react";
import { Tooltip } from "../../components/ui/tooltip";
import { showConflict } from "./conflict-toast";
import { FailedChanges } from "./failed-changes";
import { useSyncStore } from "./use-sync-store";

export const kSuccessMarkMs = 2000;

// "Last sync: 14:03:22" (local time of day), or "Sync data" before the first one.
export function syncTooltip(lastSyncTime: string | null): string {
  if (!lastSyncTime) return "Sync data";
  const at = new Date(lastSyncTime);
  return Number.isNaN(at.getTime()) ? "Sync data" : "Last sync: " + at.toLocaleTimeString("fr-FR");
}

export function SyncControl() {
  const isSyncing = useSyncStore((state) => state.isSyncing);
  const lastSyncTime = useSyncStore((state) => state.lastSyncTime);
  const [running, setRunning] = useState(false);
  const [succeeded, setSucceeded] = useState(false);
  const busy = running || isSyncing;

  useEffect(() => {
    if (!succeeded) return;
    const timer = setTimeout(() => setSucceeded(false), kSuccessMarkMs);
    return () => clearTimeout(timer);
  }, [succeeded]);

  const synchronize = () => {
    if (busy) return;
    setRunning(true);
    useSyncStore.getState().synchronize()
      .then((result) => {
        if (result.ok && !result.ignored) setSucceeded(true);
      })
      .catch((error) => console.error("[Sync] Error synchronising:", error))
      .finally(() => setRunning(false));
  };

  const Icon = succeeded && !busy ? Check : RefreshCw;
  return (
    <span className="inline-flex items-center gap-1.5">
      <Tooltip side="left" content={syncTooltip(lastSyncTime)}>
        {(describedBy) => (
          <button type="button" {...describedBy} disabled={busy} onClick={synchronize}
            className={
              "inline-flex items-center gap-1.5 rounded-md border border-slate-300 px-2.5 py-1 text-xs font-medium text-slate-700 " +
              "hover:bg-slate-100 disabled:cursor-not-allowed disabled:opacity-60 focus-visible:outline-2 focus-visible:outline-offset-2 " +
              "focus-visible:outline-blue-600 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800"
            }>
            <Icon aria-hidden className={"h-3.5 w-3.5" + (busy ? " animate-spin" : "") + (Icon === Check ? " text-emerald-600" : "")} />
            {busy ? "Syncing..." : "Sync"}
          </button>
        )}
      </Tooltip>
      <FailedChanges />
      <OpenConflicts />
    </span>
  );
}

function OpenConflicts() {
  const conflicts = useSyncStore((state) => state.conflicts);
  if (conflicts.length === 0) return null;
  return (
    <button type="button" onClick={() => conflicts.forEach(showConflict)}
      className={
        "inline-flex items-center gap-1 rounded-md bg-amber-100 px-2 py-0.5 text-xs font-medium text-amber-800 hover:bg-amber-200 " +
        "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:bg-amber-950 dark:text-amber-300"
      }>
      <GitCompare aria-hidden className="h-3.5 w-3.5" />
      {conflicts.length} conflit{conflicts.length > 1 ? "s" : ""}
    </button>
  );
}
