// The "Métriques" tab: the board's flow figures, computed by the core each time the tab is
// shown for a board. Four figure cards (placeholders while loading), the tasks' distribution
// over the columns, and the columns over their WIP limit when there are any.
import { useEffect, useState } from "react";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Card } from "../../../components/ui/card";
import type { BoardMetrics } from "../../../stores/record-types";
import { useBoardStore } from "../use-board-store";
import { formatDuration, sharePercent } from "./metrics-format";

const violationColor = "#ef4444";
const figureGrid = "grid grid-cols-2 gap-4 lg:grid-cols-4";

// The answer of one request: `request` tells which board and which attempt it belongs to.
type Loaded = { request: string; metrics: BoardMetrics } | { request: string; failed: true };

export function BoardMetricsPanel({ boardId }: { boardId: string }) {
  const [attempt, setAttempt] = useState(0);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const request = `${boardId}#${attempt}`;

  useEffect(() => {
    let current = true;
    useBoardStore.getState().getBoardMetrics(boardId)
      .then((metrics) => current && setLoaded({ request, metrics }))
      .catch((error) => {
        console.error("[Boards] Error computing metrics:", error);
        if (current) setLoaded({ request, failed: true });
      });
    return () => { current = false; };
  }, [boardId, request]);

  if (loaded?.request !== request) {
    return (
      <div aria-busy className={figureGrid}>
        <span className="sr-only">Calcul des métriques...</span>
        {Array.from({ length: 4 }, (_, i) => <FigurePlaceholder key={i} />)}
      </div>
    );
  }
  if ("failed" in loaded) {
    return (
      <div className="py-8 text-center">
        <p role="alert" className="text-slate-600 dark:text-slate-400">Impossible de calculer les métriques de ce board.</p>
        <Button variant="secondary" className="mt-3" onClick={() => setAttempt((last) => last + 1)}>Réessayer</Button>
      </div>
    );
  }
  return <MetricsView metrics={loaded.metrics} />;
}

function MetricsView({ metrics }: { metrics: BoardMetrics }) {
  const overLimit = new Set(metrics.wipViolations.map((violation) => violation.columnId));
  return (
    <div className="flex flex-col gap-4">
      <div className={figureGrid}>
        <Figure title="Cycle Time" value={formatDuration(metrics.avgCycleTimeHours)} caption="Temps moyen dans le workflow" />
        <Figure title="Lead Time" value={formatDuration(metrics.avgLeadTimeHours)} caption="Temps de création à fin" />
        <Figure title="Throughput" value={String(metrics.throughput)} caption="Tâches terminées (7j)" />
        <Figure title="WIP Violations" value={String(metrics.wipViolations.length)} caption="Colonnes en surcharge" />
      </div>
      <Card title="Distribution des tâches" description={`Répartition des ${metrics.totalTasks} tâches par colonne`}>
        <ul className="flex flex-col gap-4">
          {metrics.columnDistribution.map((column) => {
            const percent = sharePercent(column.taskCount, metrics.totalTasks);
            const violated = overLimit.has(column.columnId);
            return (
              <li key={column.columnId} className="flex flex-col gap-1.5">
                <div className="flex flex-wrap items-center justify-between gap-2 text-sm">
                  <span className="flex min-w-0 items-center gap-2">
                    <span aria-hidden className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: column.color }} />
                    <span className="truncate font-medium text-slate-900 dark:text-slate-100">{column.columnTitle}</span>
                    {violated && <Badge tone="red">WIP!</Badge>}
                  </span>
                  <span className="text-slate-600 dark:text-slate-400">{column.taskCount} tâches ({percent}%)</span>
                </div>
                <div aria-hidden className="h-2 overflow-hidden rounded-full bg-slate-100 dark:bg-slate-800">
                  <div className="h-full rounded-full" style={{ width: `${percent}%`, backgroundColor: violated ? violationColor : column.color }} />
                </div>
              </li>
            );
          })}
        </ul>
      </Card>
      {metrics.wipViolations.length > 0 && (
        <Card tone="danger" title="Violations de limite WIP" description="Ces colonnes dépassent leur limite de travaux en cours">
          <ul className="flex flex-col gap-2">
            {metrics.wipViolations.map((violation) => (
              <li key={violation.columnId} className="flex items-center justify-between gap-3 rounded-md bg-red-50 px-3 py-2 text-sm dark:bg-red-950">
                <span className="flex min-w-0 items-center gap-2">
                  <span aria-hidden className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: violation.color }} />
                  <span className="truncate font-medium text-slate-900 dark:text-slate-100">{violation.columnTitle}</span>
                </span>
                <span className="font-semibold text-red-700 dark:text-red-300">{violation.currentCount} / {violation.wipLimit}</span>
              </li>
            ))}
          </ul>
        </Card>
      )}
    </div>
  );
}

function Figure({ title, value, caption }: { title: string; value: string; caption: string }) {
  return (
    <Card title={title}>
      <p className="text-2xl font-bold text-slate-900 dark:text-slate-100">{value}</p>
      <p className="mt-1 text-xs text-slate-500 dark:text-slate-400">{caption}</p>
    </Card>
  );
}

function FigurePlaceholder() {
  return <div aria-hidden className="h-32 animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />;
}
