// "/admin/database" ("Performance Base de Données"): the backend's slow queries, table sizes and
// index suggestions, its two housekeeping procedures, and the timings of the page's own calls.
// The backend decides who may read them: a refused user sees a notice instead of the figures.
import { Database, RefreshCw, ShieldAlert, Trash2 } from "lucide-react";
import { Button } from "../../components/ui/button";
import { PerformanceTabs } from "./performance-tabs";
import { usePerformanceData } from "./use-performance-data";

export function DatabasePage() {
  const data = usePerformanceData();
  const working = data.loading || data.refreshing || data.cleaning;
  return (
    <div className="space-y-6">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-bold text-slate-900 dark:text-slate-100">
            <Database aria-hidden className="h-6 w-6" />
            Performance Base de Données
          </h1>
          <p className="text-slate-600 dark:text-slate-400">Monitoring et optimisation des requêtes</p>
        </div>
        {data.refusal === null && (
          <div className="flex flex-wrap gap-2">
            <Button variant="secondary" disabled={data.loading} onClick={() => void data.load()}>
              {data.loading ? "Chargement..." : "Recharger"}
            </Button>
            <Button variant="secondary" disabled={data.refreshing} onClick={() => void data.refreshViews()}>
              <RefreshCw aria-hidden className={"h-4 w-4 " + (data.refreshing ? "animate-spin" : "")} />
              {data.refreshing ? "Rafraîchissement..." : "Rafraîchir Vues"}
            </Button>
            <Button variant="secondary" disabled={data.cleaning} onClick={() => void data.cleanup()}>
              <Trash2 aria-hidden className="h-4 w-4" />
              {data.cleaning ? "Nettoyage..." : "Nettoyer"}
            </Button>
          </div>
        )}
      </header>
      {data.refusal !== null ? <Refusal message={data.refusal} /> : !data.loaded ? (
        <p role="status" className="text-slate-600 dark:text-slate-400">Chargement des données de performance...</p>
      ) : (
        <div aria-busy={working}>
          <PerformanceTabs figures={data.figures} clientStats={data.clientStats} />
        </div>
      )}
    </div>
  );
}

const kRefusalTitle = "Accès réservé aux administrateurs";

// The refusal's title, and the server's words when they say more than the title.
function Refusal({ message }: { message: string }) {
  return (
    <div role="alert" className="flex gap-3 rounded-lg border border-amber-300 bg-amber-50 p-5 dark:border-amber-800 dark:bg-amber-950/40">
      <ShieldAlert aria-hidden className="h-6 w-6 shrink-0 text-amber-700 dark:text-amber-400" />
      <div>
        <h2 className="font-semibold text-slate-900 dark:text-slate-100">{kRefusalTitle}</h2>
        {message !== kRefusalTitle && <p className="mt-1 text-sm text-slate-700 dark:text-slate-300">{message}</p>}
      </div>
    </div>
  );
}
