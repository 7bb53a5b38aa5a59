// The database page's state and actions: the backend's slow queries, table sizes and index
// suggestions read together, the two housekeeping procedures, the client statistics of the
// page's own calls, and whether the backend refused the signed-in user (not an administrator).
import { useCallback, useEffect, useState } from "react";
import { toast } from "sonner";
import { BridgeError, invoke } from "../../bridge";
import type { MissingIndex, SlowQuery, TableSize } from "../../bridge/methods";
import { ClientStats, type OperationStats } from "../../lib/client-stats";
import { deletedTotal } from "./performance-format";

export const kSlowQueryMinMs = 50;

export interface PerformanceFigures {
  slowQueries: SlowQuery[];
  tableSizes: TableSize[];
  missingIndexes: MissingIndex[];
}

export type ClientStatsRows = { operation: string; stats: OperationStats }[];

export function usePerformanceData() {
  const [stats] = useState(() => new ClientStats());
  // null until the first read succeeds.
  const [figures, setFigures] = useState<PerformanceFigures | null>(null);
  const [clientStats, setClientStats] = useState<ClientStatsRows>([]);
  const [loaded, setLoaded] = useState(false);
  const [loading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [cleaning, setCleaning] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);

  // Only a refusal of access replaces the page; any other failure is the caller's toast.
  const refused = (error: unknown) => {
    if (error instanceof BridgeError && error.code === "forbidden") {
      setRefusal(error.message);
      return true;
    }
    return false;
  };

  // Reads the three lists together; the figures change only when all three arrive.
  const read = useCallback(() => Promise.all([
    stats.measure("admin.getSlowQueries", () => invoke("admin.getSlowQueries", { minDurationMs: kSlowQueryMinMs })),
    stats.measure("admin.getTableSizes", () => invoke("admin.getTableSizes")),
    stats.measure("admin.getMissingIndexes", () => invoke("admin.getMissingIndexes")),
  ])
    .then(([slowQueries, tableSizes, missingIndexes]) => setFigures({ slowQueries, tableSizes, missingIndexes }))
    .catch((error) => {
      console.error("[Performance] Error loading figures:", error);
      if (!refused(error)) toast.error("Erreur lors du chargement des données de performance");
    })
    .finally(() => {
      setClientStats(stats.snapshot());
      setLoaded(true);
      setLoading(false);
    }), [stats]);

  useEffect(() => { void read(); }, [read]);

  async function load() {
    setLoading(true);
    await read();
  }

  // Runs a housekeeping procedure, then reads the figures again; a failure is a toast.
  async function housekeeping<T>(setBusy: (busy: boolean) => void, operation: string, call: () => Promise<T>,
    success: (result: T) => string, failure: string) {
    setBusy(true);
    try {
      const result = await stats.measure(operation, call);
      toast.success(success(result));
      await load();
    } catch (error) {
      console.error("[Performance] " + operation + " failed:", error);
      if (!refused(error)) toast.error(failure);
    } finally {
      setBusy(false);
    }
  }

  const refreshViews = () => housekeeping(setRefreshing, "admin.refreshMaterializedViews",
    () => invoke("admin.refreshMaterializedViews"),
    () => "Vues matérialisées rafraîchies avec succès", "Erreur lors du rafraîchissement des vues");

  const cleanup = () => housekeeping(setCleaning, "admin.cleanupSoftDeleted",
    () => invoke("admin.cleanupSoftDeleted"),
    (rows) => deletedTotal(rows) + " enregistrements supprimés avec succès", "Erreur lors du nettoyage des données");

  return { figures, clientStats, loaded, loading, refreshing, cleaning, refusal, load, refreshViews, cleanup };
}
