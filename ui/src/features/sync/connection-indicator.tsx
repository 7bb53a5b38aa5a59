// The connection indicator: "Online" or "Offline" (pulsing) as the core sees the backend, and
// while changes wait to be sent a second badge "N pending", pulsing when the connection has
// just come back and they are on their way.
import { useSyncStore } from "./use-sync-store";

const badge = "inline-flex items-center gap-1.5 rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap";

export function ConnectionIndicator() {
  const isOnline = useSyncStore((state) => state.isOnline);
  const wasOffline = useSyncStore((state) => state.wasOffline);
  const pending = useSyncStore((state) => state.pending);
  return (
    <span role="status" className="inline-flex items-center gap-1.5">
      {isOnline ? (
        <span className={badge + " bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300"}>
          <span aria-hidden className="h-1.5 w-1.5 rounded-full bg-emerald-500" />Online
        </span>
      ) : (
        <span className={badge + " animate-pulse bg-red-100 text-red-800 dark:bg-red-950 dark:text-red-300"}>
          <span aria-hidden className="h-1.5 w-1.5 rounded-full bg-red-500" />Offline
        </span>
      )}
      {pending > 0 && (
        <span className={badge + " bg-amber-100 text-amber-800 dark:bg-amber-950 dark:text-amber-300" + (wasOffline && isOnline ? " animate-pulse" : "")}>
          {pending} pending
        </span>
      )}
    </span>
  );
}
