// The four tabs of the database page: slow queries, table sizes, index suggestions and the
// client statistics, each a card with its table or its empty message.
import type { MissingIndex, SlowQuery, TableSize } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Card } from "../../components/ui/card";
import { Cell, Table } from "../../components/ui/table";
import { Tabs } from "../../components/ui/tabs";
import {
  formatCount, formatMs, formatSeconds, formatStatMs, isSlowMean, isSlowP95,
} from "./performance-format";
import type { ClientStatsRows, PerformanceFigures } from "./use-performance-data";

const slowText = "font-semibold text-red-600 dark:text-red-400";

function Empty({ text }: { text: string }) {
  return <p className="py-6 text-center text-sm text-slate-600 dark:text-slate-400">{text}</p>;
}

const kUnavailable = "Données indisponibles : le chargement a échoué.";

function SlowQueries({ rows }: { rows: SlowQuery[] }) {
  return (
    <Card title="Requêtes Lentes (> 50ms)" description="Requêtes détectées via pg_stat_statements nécessitant une optimisation">
      {rows.length === 0 ? <Empty text="Aucune requête lente détectée. Excellent ! 🎉" /> : (
        <Table columns={["Requête", "Appels", "Temps Moyen", "Temps Max", "Temps Total"]} caption="Requêtes lentes">
          {rows.map((row, index) => (
            <tr key={index}>
              <Cell className="max-w-48 truncate font-mono text-xs sm:max-w-md" title={row.query}>{row.query}</Cell>
              <Cell className="tabular-nums">{formatCount(row.calls)}</Cell>
              <Cell className={"tabular-nums " + (isSlowMean(row.mean_time) ? slowText : "")}>{formatMs(row.mean_time)}</Cell>
              <Cell className="tabular-nums">{formatMs(row.max_time)}</Cell>
              <Cell className="tabular-nums">{formatSeconds(row.total_time)}</Cell>
            </tr>
          ))}
        </Table>
      )}
    </Card>
  );
}

function TableSizes({ rows }: { rows: TableSize[] }) {
  return (
    <Card title="Tailles des Tables" description="Tailles des tables et de leurs indexes">
      <Table columns={["Table", "Lignes", "Taille Table", "Taille Index", "Taille Totale"]} caption="Tailles des tables">
        {rows.map((row) => (
          <tr key={row.table_name}>
            <Cell className="font-mono text-xs">{row.table_name}</Cell>
            <Cell className="tabular-nums">{formatCount(row.row_count)}</Cell>
            <Cell>{row.table_size}</Cell>
            <Cell>{row.indexes_size}</Cell>
            <Cell className="font-bold">{row.total_size}</Cell>
          </tr>
        ))}
      </Table>
    </Card>
  );
}

function MissingIndexes({ rows }: { rows: MissingIndex[] }) {
  return (
    <Card title="Suggestions d'Index" description="Tables qui pourraient bénéficier d'indexes supplémentaires">
      {rows.length === 0 ? <Empty text="Aucun index manquant détecté. Les indexes sont optimisés ! ✅" /> : (
        <ul className="space-y-3">
          {rows.map((row, index) => (
            <li key={index} className="rounded-md border border-amber-200 bg-amber-50 p-3 dark:border-amber-900 dark:bg-amber-950/40">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-mono text-sm font-semibold text-slate-900 dark:text-slate-100">{row.table_name}</span>
                <Badge tone="yellow">{formatCount(row.scans)} scans séquentiels</Badge>
              </div>
              <code className="mt-2 block overflow-x-auto rounded bg-white p-2 text-xs text-slate-800 dark:bg-slate-900 dark:text-slate-200">
                {row.index_suggestion}
              </code>
              <p className="mt-2 text-xs text-slate-600 dark:text-slate-400">
                {formatCount(row.tuples_read)} lignes lues, {formatCount(row.tuples_fetched)} lignes récupérées
              </p>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

function ClientStatistics({ rows }: { rows: ClientStatsRows }) {
  return (
    <Card title="Statistiques Client" description="Performance des requêtes côté client (depuis le dernier chargement)">
      {rows.length === 0 ? <Empty text="Aucune statistique disponible pour le moment" /> : (
        <Table columns={["Opération", "Appels", "Moyenne", "Min", "Max", "P95"]} caption="Statistiques client">
          {rows.map(({ operation, stats }) => (
            <tr key={operation}>
              <Cell className="font-mono text-xs">{operation}</Cell>
              <Cell className="tabular-nums">{formatCount(stats.count)}</Cell>
              <Cell className="tabular-nums">{formatStatMs(stats.avg)}</Cell>
              <Cell className="tabular-nums">{formatStatMs(stats.min)}</Cell>
              <Cell className="tabular-nums">{formatStatMs(stats.max)}</Cell>
              <Cell className={"tabular-nums " + (isSlowP95(stats.p95) ? slowText : "")}>{formatStatMs(stats.p95)}</Cell>
            </tr>
          ))}
        </Table>
      )}
    </Card>
  );
}

// `figures` is null when the backend's figures could not be read yet.
export function PerformanceTabs({ figures, clientStats }: { figures: PerformanceFigures | null; clientStats: ClientStatsRows }) {
  const slowCount = figures?.slowQueries.length ?? 0;
  const suggestionCount = figures?.missingIndexes.length ?? 0;
  const unavailable = <Empty text={kUnavailable} />;
  return (
    <Tabs label="Données de performance" items={[
      {
        id: "slow", label: "Requêtes Lentes", content: figures ? <SlowQueries rows={figures.slowQueries} /> : unavailable,
        badge: slowCount > 0 ? <Badge tone="red">{slowCount}</Badge> : undefined,
      },
      { id: "sizes", label: "Tailles Tables", content: figures ? <TableSizes rows={figures.tableSizes} /> : unavailable },
      {
        id: "indexes", label: "Index Manquants", content: figures ? <MissingIndexes rows={figures.missingIndexes} /> : unavailable,
        badge: suggestionCount > 0 ? <Badge tone="yellow">{suggestionCount}</Badge> : undefined,
      },
      { id: "client", label: "Stats Client", content: <ClientStatistics rows={clientStats} /> },
    ]} />
  );
}
