// The changes the backend refused four times: a badge "N en échec" that opens their list, each
// with its error, to send again ("Réessayer") or give up ("Abandonner"); "Tout réessayer" sends
// them all again.
import { AlertTriangle } from "lucide-react";
import { Menu } from "../../components/ui/menu";
import type { FailedChange } from "../../stores/record-types";
import { useSyncStore } from "./use-sync-store";

function report(action: string) {
  return (error: unknown) => console.error("[Sync] Error " + action + ":", error);
}

const small = "rounded px-2 py-0.5 text-xs font-medium focus-visible:outline-2 focus-visible:outline-blue-600";

function FailedRow({ entry }: { entry: FailedChange }) {
  const name = entry.name || entry.entity_id;
  return (
    <li className="flex flex-col gap-1 border-b border-slate-100 py-2 last:border-0 dark:border-slate-800">
      <span className="truncate text-sm font-medium text-slate-800 dark:text-slate-100">{name}</span>
      <span className="text-xs text-slate-500 dark:text-slate-400">{entry.entity_type} · {entry.operation}</span>
      {entry.error && <span className="text-xs break-words text-red-600 dark:text-red-400">{entry.error}</span>}
      <span className="flex gap-2">
        <button type="button" aria-label={"Réessayer " + name}
          className={small + " bg-slate-900 text-white hover:bg-slate-700 dark:bg-slate-100 dark:text-slate-900"}
          onClick={() => void useSyncStore.getState().retryFailed(entry.id).catch(report("retrying a change"))}>
          Réessayer
        </button>
        <button type="button" aria-label={"Abandonner " + name}
          className={small + " text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-950"}
          onClick={() => void useSyncStore.getState().discardFailed(entry.id).catch(report("discarding a change"))}>
          Abandonner
        </button>
      </span>
    </li>
  );
}

export function FailedChanges() {
  const failed = useSyncStore((state) => state.failed);
  const entries = useSyncStore((state) => state.failedEntries);
  if (failed <= 0) return null;
  return (
    <Menu kind="panel" align="end" label="Modifications en échec" className="w-72"
      buttonClassName="bg-red-100 px-2 py-0.5 text-xs text-red-800 hover:bg-red-200 dark:bg-red-950 dark:text-red-300"
      button={<><AlertTriangle aria-hidden className="h-3.5 w-3.5" />{failed} en échec</>}>
      <div className="flex items-center justify-between px-2 pt-1">
        <span className="text-xs font-semibold text-slate-500 dark:text-slate-400">Modifications en échec</span>
        <button type="button" className={small + " text-blue-700 hover:bg-blue-50 dark:text-blue-300 dark:hover:bg-blue-950"}
          onClick={() => void useSyncStore.getState().retryFailed().catch(report("retrying the changes"))}>
          Tout réessayer
        </button>
      </div>
      <ul className="max-h-72 overflow-y-auto px-2">
        {entries.map((entry) => <FailedRow key={entry.id} entry={entry} />)}
      </ul>
    </Menu>
  );
}
