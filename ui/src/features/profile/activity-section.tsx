// "Historique d'activité": the user's activities and sign-in attempts, newest first, 20 more
// at each "Charger plus d'activités", up to the 200 the core lists at most. A read that fails
// leaves its kind out.
import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { Activity, SignIn } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { frenchLongDateTime } from "../../lib/french-date";
import { activityHistory } from "./activity-text";
import { kAnchorClass, kMutedText } from "./section-styles";

export const kHistoryPage = 20;
export const kHistoryMax = 200;

interface Loaded {
  limit: number;
  activities: Activity[];
  signIns: SignIn[];
}

function orEmpty<T>(result: PromiseSettledResult<T[]>): T[] {
  if (result.status === "fulfilled") return result.value;
  console.error("[Profile] Error loading history:", result.reason);
  return [];
}

export function ActivitySection() {
  const [limit, setLimit] = useState(kHistoryPage);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  useEffect(() => {
    void Promise.allSettled([invoke("account.listActivities", { limit }), invoke("account.listSignIns", { limit })])
      .then(([activities, signIns]) => setLoaded({ limit, activities: orEmpty(activities), signIns: orEmpty(signIns) }));
  }, [limit]);

  const loading = loaded?.limit !== limit;
  const history = loaded ? activityHistory(loaded.activities, loaded.signIns, loaded.limit) : null;
  return (
    <Card id="security-history" className={kAnchorClass} title="Historique d'activité"
      description="Consultez l'historique de vos activités récentes" headingLevel={3}>
      {!history ? <p role="status" className={kMutedText}>Chargement de l'historique...</p>
        : history.entries.length === 0 ? <p className={kMutedText}>Aucune activité enregistrée pour le moment</p> : (
          <ul className="divide-y divide-slate-200 dark:divide-slate-700">
            {history.entries.map((entry) => (
              <li key={entry.key} className="flex flex-wrap items-start justify-between gap-x-4 gap-y-1 py-3">
                <div className="min-w-0">
                  <p className="flex flex-wrap items-center gap-2 font-medium text-slate-900 dark:text-slate-100">
                    {entry.label}
                    {entry.suspicious && <Badge tone="red">Suspect</Badge>}
                  </p>
                  {entry.description && <p className="text-sm text-slate-700 dark:text-slate-300">{entry.description}</p>}
                  {entry.ipAddress && <p className={kMutedText}>IP: {entry.ipAddress}</p>}
                </div>
                <time dateTime={entry.createdAt} className={"whitespace-nowrap " + kMutedText}>{frenchLongDateTime(entry.createdAt)}</time>
              </li>
            ))}
          </ul>
        )}
      {history?.hasMore && limit < kHistoryMax && (
        <Button variant="secondary" className="mt-3 w-full" disabled={loading} onClick={() => setLimit(Math.min(limit + kHistoryPage, kHistoryMax))}>
          {loading ? "Chargement..." : "Charger plus d'activités"}
        </Button>
      )}
    </Card>
  );
}
