// "Informations du compte": the avatar and address, whether it is confirmed, the membership
// date, and how many tasks and notes the user has. The figures come from the backend through
// the core; until they arrive (or when they cannot) the signed-in user's own record is shown
// and the counts read "-".
import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { AccountOverview } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Card } from "../../components/ui/card";
import { frenchLongDate } from "../../lib/french-date";
import type { User } from "../auth/auth-types";
import { formatCount } from "../maintenance/performance-format";
import { Avatar } from "./avatar";
import { kAnchorClass, kMutedText, kTileClass } from "./section-styles";

export function OverviewSection({ user }: { user: User }) {
  const [overview, setOverview] = useState<AccountOverview | null>(null);
  useEffect(() => {
    invoke("account.getOverview").then(setOverview).catch((error) => console.error("[Profile] Error loading overview:", error));
  }, []);
  const email = overview?.email ?? user.email ?? "";
  const confirmed = overview ? overview.email_confirmed : Boolean(user.email_confirmed_at);
  const memberSince = frenchLongDate(overview?.created_at ?? user.created_at);
  const count = (value: number | undefined) => (value === undefined ? "-" : formatCount(value));

  return (
    <Card id="overview" className={kAnchorClass} title="Informations du compte">
      <div className="flex flex-wrap items-center gap-4">
        <Avatar email={email} size={64} />
        <div className="min-w-0">
          <p className="flex flex-wrap items-center gap-2 font-medium break-all text-slate-900 dark:text-slate-100">
            {email}
            {confirmed && <Badge tone="green">Vérifié</Badge>}
          </p>
          {memberSince && <p className={kMutedText}>Membre depuis le {memberSince}</p>}
        </div>
      </div>
      <dl className="mt-4 grid grid-cols-2 gap-3">
        <div className={kTileClass}>
          <dt className={kMutedText}>Tâches créées</dt>
          <dd className="text-2xl font-bold text-slate-900 dark:text-slate-100">{count(overview?.task_count)}</dd>
        </div>
        <div className={kTileClass}>
          <dt className={kMutedText}>Notes créées</dt>
          <dd className="text-2xl font-bold text-slate-900 dark:text-slate-100">{count(overview?.note_count)}</dd>
        </div>
      </dl>
    </Card>
  );
}
