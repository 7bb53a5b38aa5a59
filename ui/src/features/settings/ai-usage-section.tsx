// "Utilisation de l'IA": the user's AI answers of the last 30 UTC days ("ai.stats"), read when
// the section appears: a chart of every day (answers that spent a credit and answers from the
// cache) and a table of the days with answers, newest first. A failed read offers to try again.
import { lazy, Suspense, useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { AiDayUsage } from "../../bridge/methods";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Cell, Table } from "../../components/ui/table";
import { successBody } from "../embeddings/ai-reply";
import { kAnchorClass, kMutedText } from "../profile/section-styles";
import { daysWithAnswers, lastThirtyDays, utcDay } from "./ai-usage-days";

const AiUsageChart = lazy(() => import("./ai-usage-chart").then((m) => ({ default: m.AiUsageChart })));

// The days read (null while reading) and whether the read failed.
type UsageRead = { daily: AiDayUsage[] | null; failed: boolean };

async function readDaily(): Promise<AiDayUsage[]> {
  const body = successBody(await invoke("ai.stats"), "AI stats refused");
  return body.daily ?? [];
}

export function AiUsageSection() {
  const [read, setRead] = useState<UsageRead>({ daily: null, failed: false });
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let live = true;
    readDaily()
      .then((daily) => live && setRead({ daily, failed: false }))
      .catch((error) => {
        console.warn("[Settings] Could not read the AI usage:", error);
        if (live) setRead({ daily: null, failed: true });
      });
    return () => { live = false; };
  }, [attempt]);

  function retry() {
    setRead({ daily: null, failed: false });
    setAttempt((count) => count + 1);
  }

  return (
    <Card id="ai-usage" className={kAnchorClass} title="Utilisation de l'IA" headingLevel={3}
      description="30 derniers jours (jours UTC)">
      <UsageView read={read} onRetry={retry} />
    </Card>
  );
}

function UsageView({ read, onRetry }: { read: UsageRead; onRetry: () => void }) {
  if (read.failed) {
    return (
      <div className="flex flex-wrap items-center gap-3">
        <p role="alert" className="text-sm text-red-600 dark:text-red-400">Impossible de lire l'utilisation de l'IA.</p>
        <Button variant="secondary" onClick={onRetry}>Réessayer</Button>
      </div>
    );
  }
  if (!read.daily) return <p role="status" className={kMutedText}>Chargement...</p>;
  const listed = daysWithAnswers(read.daily);
  if (listed.length === 0) return <p className={kMutedText}>Aucune utilisation de l'IA ces 30 derniers jours.</p>;
  return (
    <div className="space-y-4">
      <Suspense fallback={<div aria-hidden className="h-60 animate-pulse rounded-md bg-slate-100 dark:bg-slate-800" />}>
        <AiUsageChart days={lastThirtyDays(read.daily, utcDay(new Date()))} />
      </Suspense>
      <Table caption="Utilisation de l'IA par jour" columns={["Jour", "Appels", "Crédits", "Depuis le cache", "Tokens"]}>
        {listed.map((usage) => (
          <tr key={usage.day}>
            <Cell className="whitespace-nowrap"><time dateTime={usage.day}>{usage.label}</time></Cell>
            <Cell className="tabular-nums">{usage.calls}</Cell>
            <Cell className="tabular-nums">{usage.credits}</Cell>
            <Cell className="tabular-nums">{usage.cacheHits}</Cell>
            <Cell className="tabular-nums">{usage.tokens.toLocaleString("fr-FR")}</Cell>
          </tr>
        ))}
      </Table>
    </div>
  );
}
