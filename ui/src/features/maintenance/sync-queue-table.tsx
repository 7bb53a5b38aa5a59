// The signed-in user's sync queue as a table: what each entry changes, when it was made, how
// often it was tried, its state and last error; failed entries can be tried again or dropped.
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import type { QueueEntryView } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Cell, Table } from "../../components/ui/table";
import { frenchShortDateTime } from "../../lib/french-date";
import { useSyncStore } from "../sync/use-sync-store";

const columns = ["Type", "Nom", "Opération", "Heure", "Tentatives", "État", "Dernière erreur", ""];

function runAction(action: Promise<void>, onDone: () => void): void {
  action.then(onDone).catch((error) => toast.error(errorMessage(error)));
}

export function SyncQueueTable({ entries, onChanged }: { entries: QueueEntryView[]; onChanged: () => void }) {
  if (entries.length === 0) {
    return <p className="text-sm text-slate-600 dark:text-slate-400">Aucune opération en attente.</p>;
  }
  return (
    <Table columns={columns} caption="File de synchronisation">
      {entries.map((entry) => (
        <tr key={entry.id}>
          <Cell className="whitespace-nowrap">{entry.entity_type}</Cell>
          <Cell className="max-w-48 truncate" title={entry.entity_id}>{entry.name || entry.entity_id}</Cell>
          <Cell>{entry.operation}</Cell>
          <Cell className="whitespace-nowrap">{frenchShortDateTime(entry.timestamp)}</Cell>
          <Cell className="tabular-nums">{entry.retry_count}</Cell>
          <Cell>
            {entry.state === "failed" ? <Badge tone="red">Échec</Badge> : <Badge tone="blue">En attente</Badge>}
          </Cell>
          <Cell className="max-w-64 break-words text-red-700 dark:text-red-400">{entry.last_error}</Cell>
          <Cell className="whitespace-nowrap">
            {entry.state === "failed" && (
              <span className="flex gap-1">
                <Button variant="secondary" className="px-2 py-1 text-xs"
                  onClick={() => runAction(useSyncStore.getState().retryFailed(entry.id), onChanged)}>Réessayer</Button>
                <Button variant="ghostDanger" className="px-2 py-1 text-xs"
                  onClick={() => runAction(useSyncStore.getState().discardFailed(entry.id), onChanged)}>Abandonner</Button>
              </span>
            )}
          </Cell>
        </tr>
      ))}
    </Table>
  );
}
