// "/embeddings": the state of the semantic index (notes and tasks with and without their
// embedding, the items waiting in the queue) and the actions that drive it: reload the
// figures, queue every item, process a batch, and generate everything.
import { Loader2, ListPlus, Play, RefreshCw, Sparkles } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { PageLoading } from "../shell/page-loading";
import { actionRules, useEmbeddingAdmin } from "./use-embedding-admin";

function Figure({ label, value, tone = "" }: { label: string; value: number | undefined; tone?: string }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <dt className="text-slate-600 dark:text-slate-400">{label}</dt>
      <dd className={"font-semibold " + tone}>{value ?? "—"}</dd>
    </div>
  );
}

function CoverageCard({ title, description, total, withEmbeddings, without }: {
  title: string; description: string; total?: number; withEmbeddings?: number; without?: number;
}) {
  return (
    <Card title={title} description={description}>
      <dl className="flex flex-col gap-2">
        <Figure label="Total:" value={total} />
        <Figure label="Avec embeddings:" value={withEmbeddings} tone="text-emerald-600 dark:text-emerald-400" />
        <Figure label="Sans embeddings:" value={without} tone="text-amber-600 dark:text-amber-400" />
      </dl>
    </Card>
  );
}

const spinner = <Loader2 aria-hidden className="h-4 w-4 animate-spin" />;

export function EmbeddingsPage() {
  const admin = useEmbeddingAdmin();
  const { stats, running } = admin;
  if (!admin.loaded) return <PageLoading />;
  const rules = actionRules(stats, running);

  return (
    <div className="flex flex-col gap-6">
      <header>
        <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Gestion des Embeddings</h1>
        <p className="text-slate-600 dark:text-slate-400">Gérez les embeddings vectoriels pour la recherche sémantique IA</p>
      </header>
      <div className="grid gap-4 md:grid-cols-3">
        <CoverageCard title="Notes" description="Statut des embeddings pour les notes"
          total={stats?.totalNotes} withEmbeddings={stats?.notesWithEmbeddings} without={stats?.notesWithoutEmbeddings} />
        <CoverageCard title="Tâches" description="Statut des embeddings pour les tâches"
          total={stats?.totalTasks} withEmbeddings={stats?.tasksWithEmbeddings} without={stats?.tasksWithoutEmbeddings} />
        <Card title="File d'attente" description="Embeddings en attente de génération">
          <dl><Figure label="Éléments en attente:" value={stats?.pendingQueue} tone="text-blue-600 dark:text-blue-400" /></dl>
        </Card>
      </div>
      <Card title="Actions" description="Gérer la génération des embeddings">
        <div className="flex flex-wrap gap-2">
          <Button variant="secondary" onClick={admin.reload}>
            <RefreshCw aria-hidden className="h-4 w-4" />
            Actualiser
          </Button>
          <Button variant="secondary" onClick={() => void admin.queueAll()} disabled={!rules.canQueue}>
            {running === "queue" ? spinner : <ListPlus aria-hidden className="h-4 w-4" />}
            Ajouter à la file
          </Button>
          <Button variant="secondary" onClick={() => void admin.processBatch()} disabled={!rules.canProcess}>
            {running === "process" ? spinner : <Play aria-hidden className="h-4 w-4" />}
            {running === "process" ? "Traitement..." : "Traiter 10 éléments"}
          </Button>
          <Button onClick={() => void admin.generateEverything()} disabled={!rules.canGenerateAll}>
            {running === "all" ? spinner : <Sparkles aria-hidden className="h-4 w-4" />}
            Tout générer
          </Button>
        </div>
        <p className="mt-4 text-sm text-slate-500 dark:text-slate-400">
          Note: La génération complète peut prendre plusieurs minutes selon le nombre d'éléments.
        </p>
      </Card>
    </div>
  );
}
