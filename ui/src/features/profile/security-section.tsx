// "Sécurité et audit": the server's sign-in trail and the user's flagged activities summed up
// (sign-ins, suspicious ones, failed attempts, the last sign-in), the alerts, and advice. A
// read that fails leaves its part empty without a message.
import { useEffect, useState } from "react";
import { AlertTriangle, ShieldCheck } from "lucide-react";
import { invoke } from "../../bridge";
import type { Activity, SignIn } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Card } from "../../components/ui/card";
import { frenchLongDateTime } from "../../lib/french-date";
import { kAnchorClass, kMutedText, kTileClass } from "./section-styles";
import { securitySummary, type SecurityAlert } from "./security-summary";

export const kSignInTrailLimit = 100;

const recommendations = [
  "Changez votre mot de passe régulièrement (tous les 3 mois)",
  "Activez l'authentification à deux facteurs si disponible",
  "Ne partagez jamais votre mot de passe",
  "Déconnectez-vous après chaque session sur un appareil partagé",
  "Vérifiez régulièrement vos activités récentes",
];

function settled<T>(result: PromiseSettledResult<T[]>, what: string): T[] {
  if (result.status === "fulfilled") return result.value;
  console.error("[Profile] Error loading " + what + ":", result.reason);
  return [];
}

export function SecuritySection() {
  const [trail, setTrail] = useState<{ signIns: SignIn[]; flagged: Activity[] } | null>(null);
  useEffect(() => {
    void Promise.allSettled([
      invoke("account.listSignIns", { limit: kSignInTrailLimit }),
      invoke("account.listActivities", { limit: 10, suspiciousOnly: true }),
    ]).then(([signIns, flagged]) => setTrail({ signIns: settled(signIns, "sign-ins"), flagged: settled(flagged, "flagged activities") }));
  }, []);

  return (
    <Card id="security-audit" className={kAnchorClass} title="Sécurité et audit" description="Surveillez la sécurité de votre compte" headingLevel={3}>
      {trail ? <Summary signIns={trail.signIns} flagged={trail.flagged} /> : <p role="status" className={kMutedText}>Chargement des informations de sécurité...</p>}
      <h4 className="mt-6 font-semibold text-slate-900 dark:text-slate-100">Recommandations de sécurité</h4>
      <ul className="mt-2 list-disc space-y-1 pl-5 text-sm text-slate-700 dark:text-slate-300">
        {recommendations.map((text) => <li key={text}>{text}</li>)}
      </ul>
    </Card>
  );
}

function Summary({ signIns, flagged }: { signIns: SignIn[]; flagged: Activity[] }) {
  const summary = securitySummary(signIns, flagged);
  const last = summary.lastSignIn;
  return (
    <>
      <dl className="grid gap-3 sm:grid-cols-3">
        <div className={kTileClass}>
          <dt className={kMutedText}>Connexions totales</dt>
          <dd className="text-2xl font-bold text-slate-900 dark:text-slate-100">{summary.signInCount}</dd>
        </div>
        <div className={kTileClass}>
          <dt className={kMutedText}>Connexions suspectes</dt>
          <dd className={"text-2xl font-bold " + (summary.flaggedCount > 0 ? "text-red-600 dark:text-red-400" : "text-slate-900 dark:text-slate-100")}>
            {summary.flaggedCount}
          </dd>
          <dd className={kMutedText}>Tentatives échouées : {summary.failedCount}</dd>
        </div>
        {last && (
          <div className={kTileClass}>
            <dt className={kMutedText}>Dernière connexion</dt>
            <dd className="font-medium text-slate-900 dark:text-slate-100">{frenchLongDateTime(last.created_at)}</dd>
            <dd className={kMutedText}>IP: {last.ip_address || "Inconnu"}</dd>
          </div>
        )}
      </dl>
      {summary.alerts.length > 0 ? (
        <>
          <h4 className="mt-6 flex items-center gap-2 font-semibold text-red-700 dark:text-red-400">
            <AlertTriangle aria-hidden className="h-5 w-5" />
            Activités suspectes détectées
          </h4>
          <ul className="mt-2 space-y-2">
            {summary.alerts.map((alert) => <AlertItem key={alert.key} alert={alert} />)}
          </ul>
        </>
      ) : (
        <div className="mt-6 flex gap-3 rounded-md border border-emerald-200 bg-emerald-50 p-4 dark:border-emerald-900 dark:bg-emerald-950/40">
          <ShieldCheck aria-hidden className="h-6 w-6 shrink-0 text-emerald-700 dark:text-emerald-400" />
          <div>
            <p className="font-semibold text-slate-900 dark:text-slate-100">Aucune activité suspecte</p>
            <p className={kMutedText}>Votre compte semble sécurisé. Aucune activité inhabituelle détectée.</p>
          </div>
        </div>
      )}
    </>
  );
}

function AlertItem({ alert }: { alert: SecurityAlert }) {
  return (
    <li className="rounded-md border border-red-200 bg-red-50 p-3 text-sm dark:border-red-900 dark:bg-red-950/40">
      <div className="flex flex-wrap items-center gap-2">
        <Badge tone="red">Alerte</Badge>
        <span className="font-medium text-slate-900 dark:text-slate-100">{alert.title}</span>
        <span className={"ml-auto " + kMutedText}>{frenchLongDateTime(alert.createdAt)}</span>
      </div>
      {alert.description && <p className="mt-1 text-slate-700 dark:text-slate-300">{alert.description}</p>}
      {alert.reason && <p className="text-slate-700 dark:text-slate-300">Raison: {alert.reason}</p>}
      <p className={kMutedText}>IP: {alert.ipAddress || "Inconnu"}</p>
      {alert.userAgent && <p className={"break-all " + kMutedText}>Navigateur: {alert.userAgent}</p>}
    </li>
  );
}
