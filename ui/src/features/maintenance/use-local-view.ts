// What the debug page shows of this device: the signed-in user's sync queue and the local
// tables' row counts with the database size, read from the core and read again whenever the
// synchronisation status changes (an entry sent, failed, retried or dropped).
import { useCallback, useEffect, useState } from "react";
import { errorMessage, invoke } from "../../bridge";
import type { LocalFigures, QueueEntryView } from "../../bridge/methods";
import { useSyncStore } from "../sync/use-sync-store";

export interface LocalView {
  entries: QueueEntryView[] | null;
  figures: LocalFigures | null;
  queueError: string | null;
  figuresError: string | null;
  setEntries: (entries: QueueEntryView[]) => void;
  reload: () => void;
}

export function useLocalView(): LocalView {
  const [entries, setEntries] = useState<QueueEntryView[] | null>(null);
  const [figures, setFigures] = useState<LocalFigures | null>(null);
  const [queueError, setQueueError] = useState<string | null>(null);
  const [figuresError, setFiguresError] = useState<string | null>(null);
  const pending = useSyncStore((state) => state.pending);
  const failed = useSyncStore((state) => state.failed);
  const isSyncing = useSyncStore((state) => state.isSyncing);
  const lastSyncTime = useSyncStore((state) => state.lastSyncTime);

  const reload = useCallback(() => {
    invoke("maintenance.getQueue")
      .then((list) => { setEntries(list); setQueueError(null); })
      .catch((error) => setQueueError(errorMessage(error)));
    invoke("maintenance.getLocalFigures")
      .then((read) => { setFigures(read); setFiguresError(null); })
      .catch((error) => setFiguresError(errorMessage(error)));
  }, []);

  useEffect(reload, [reload, pending, failed, isSyncing, lastSyncTime]);

  return { entries, figures, queueError, figuresError, setEntries, reload };
}
