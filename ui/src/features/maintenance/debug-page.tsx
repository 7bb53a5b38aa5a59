// "/debug" ("Debug Tools"): the signed-in user's sync queue (check it, retry or drop failed
// entries, empty it), the local database's figures, and the wipe of the main local tables.
// Every destructive action asks first; one busy flag covers both.
import { useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import { Cell, Table } from "../../components/ui/table";
import { useSessionStore } from "../auth/use-session-store";
import { formatBytes, formatCount } from "./performance-format";
import { SyncQueueTable } from "./sync-queue-table";
import { useLocalView, type LocalView } from "./use-local-view";

export const kClearQueueQuestion = "Are you sure you want to clear the sync queue? This will remove all pending sync operations.";
export const kClearAllQuestion = "⚠️ WARNING: This will delete ALL local data (tasks, notes, folders, sync queue). Continue?";
const kLeaveDelayMs = 1500;

type Question = "queue" | "all" | null;

export function DebugPage() {
  const view = useLocalView();
  const navigate = useNavigate();
  const [count, setCount] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const [question, setQuestion] = useState<Question>(null);
  const leaveTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => { if (leaveTimer.current) clearTimeout(leaveTimer.current); }, []);

  async function checkQueue() {
    try {
      const entries = await invoke("maintenance.getQueue");
      view.setEntries(entries);
      setCount(entries.length);
      toast.success("Found " + entries.length + " items in sync queue");
    } catch (error) {
      console.error("[Debug] Error checking sync queue:", error);
      toast.error("Failed to check sync queue");
    }
  }

  // A destructive action: busy meanwhile, its failure text as a toast, the figures read again.
  async function destructive(run: () => Promise<void>, failure: string) {
    setBusy(true);
    try {
      await run();
    } catch (error) {
      console.error("[Debug] " + failure + ":", error);
      toast.error(failure);
    } finally {
      setBusy(false);
      view.reload();
    }
  }

  const clearQueue = () => destructive(async () => {
    const { cleared } = await invoke("maintenance.clearQueue");
    setCount(0);
    toast.success("Cleared " + cleared + " items from sync queue");
  }, "Failed to clear sync queue");

  const clearAll = () => destructive(async () => {
    await invoke("maintenance.clearLocalData");
    setCount(0);
    toast.success("All local data cleared");
    leaveTimer.current = setTimeout(() => {
      useSessionStore.getState().refreshRoute();
      void navigate("/dashboard");
    }, kLeaveDelayMs);
  }, "Failed to clear data");

  function answer(yes: boolean) {
    const asked = question;
    setQuestion(null);
    if (!yes) return;
    if (asked === "queue") void clearQueue();
    if (asked === "all") void clearAll();
  }

  return (
    <div className="space-y-6">
      <header>
        <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Debug Tools</h1>
      </header>
      <Card title="Sync Queue" description="Manage pending sync operations"
        actions={<>
          <Button variant="secondary" onClick={() => void checkQueue()}>Check Queue</Button>
          <Button variant="danger" disabled={busy} onClick={() => setQuestion("queue")}>Clear Sync Queue</Button>
        </>}>
        {count !== null && (
          <p role="status" className="mb-3 text-sm font-medium text-slate-800 dark:text-slate-200">{count} items in queue</p>
        )}
        <QueueContent view={view} />
      </Card>
      <LocalFiguresCard view={view} />
      <Card title="Nuclear Option" description="⚠️ Clear all local data and start fresh" tone="danger">
        <Button variant="danger" disabled={busy} onClick={() => setQuestion("all")}>Clear All Local Data</Button>
      </Card>
      <ConfirmDialog open={question !== null} danger
        message={question === "all" ? kClearAllQuestion : kClearQueueQuestion}
        onConfirm={() => answer(true)} onCancel={() => answer(false)} />
    </div>
  );
}

function QueueContent({ view }: { view: LocalView }) {
  if (view.queueError) return <p className="text-sm text-red-700 dark:text-red-400">{view.queueError}</p>;
  if (!view.entries) return <p className="text-sm text-slate-600 dark:text-slate-400">Chargement...</p>;
  return <SyncQueueTable entries={view.entries} onChanged={view.reload} />;
}

function LocalFiguresCard({ view }: { view: LocalView }) {
  const { figures, figuresError } = view;
  return (
    <Card title="Base locale" description={figures ? "Taille de la base : " + formatBytes(figures.databaseBytes) : "Lignes par table et taille de la base"}>
      {figuresError && <p className="text-sm text-red-700 dark:text-red-400">{figuresError}</p>}
      {!figuresError && !figures && <p className="text-sm text-slate-600 dark:text-slate-400">Chargement...</p>}
      {figures && (
        <Table columns={["Table", "Lignes"]} caption="Lignes par table">
          {figures.tables.map((table) => (
            <tr key={table.name}>
              <Cell className="font-mono text-xs">{table.name}</Cell>
              <Cell className="tabular-nums">{formatCount(table.count)}</Cell>
            </tr>
          ))}
        </Table>
      )}
    </Card>
  );
}
