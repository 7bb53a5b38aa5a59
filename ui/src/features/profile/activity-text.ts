// What the activity history shows: the label of each activity type, and the history itself,
// the user's recorded activities and sign-in attempts merged newest first. Pure.
import type { Activity, SignIn } from "../../bridge/methods";

const activityLabels: Record<string, string> = {
  login: "Connexion",
  logout: "Déconnexion",
  password_change: "Changement de mot de passe",
  email_change: "Changement d'email",
  account_deletion: "Suppression de compte",
  task_created: "Tâche créée",
  task_updated: "Tâche modifiée",
  task_deleted: "Tâche supprimée",
  note_created: "Note créée",
  note_updated: "Note modifiée",
  note_deleted: "Note supprimée",
  folder_created: "Dossier créé",
  folder_updated: "Dossier modifié",
  folder_deleted: "Dossier supprimé",
  data_exported: "Données exportées",
  api_key_updated: "Clé API mise à jour",
  preferences_updated: "Préférences mises à jour",
  security_alert: "Alerte de sécurité",
};

// The French label of an activity type; an unknown type shows as it is.
export function activityLabel(type: string): string {
  return Object.hasOwn(activityLabels, type) ? activityLabels[type] : type;
}

export const kFailedSignIn = "Connexion échouée";

const failureReasons: Record<string, string> = {
  invalid_credentials: "Identifiants invalides",
  email_not_confirmed: "Adresse e-mail non confirmée",
  rate_limited: "Trop de tentatives",
};

// Why the server refused a sign-in, in French; an unknown reason shows as it is.
export function failureReasonText(reason: string | null): string | null {
  if (!reason) return null;
  return Object.hasOwn(failureReasons, reason) ? failureReasons[reason] : reason;
}

export interface HistoryEntry {
  key: string;
  label: string;
  suspicious: boolean;
  description: string | null;
  ipAddress: string | null;
  createdAt: string;
}

// "Chrome sur Linux (desktop)"; parts the server did not know are left out.
export function deviceText(signIn: Pick<SignIn, "browser" | "os" | "device_type">): string {
  const known = (text: string | null | undefined) => (text && !/^unknown/i.test(text) ? text : null);
  const browser = known(signIn.browser);
  const os = known(signIn.os);
  const type = known(signIn.device_type);
  const main = browser && os ? browser + " sur " + os : (browser ?? os ?? "Appareil inconnu");
  return type ? main + " (" + type + ")" : main;
}

function fromSignIn(signIn: SignIn): HistoryEntry {
  const failed = signIn.status !== "success";
  return {
    key: "sign-in-" + signIn.id,
    label: failed ? kFailedSignIn : activityLabel("login"),
    suspicious: signIn.is_suspicious,
    description: failed && signIn.failure_reason ? deviceText(signIn) + " — " + failureReasonText(signIn.failure_reason) : deviceText(signIn),
    ipAddress: signIn.ip_address,
    createdAt: signIn.created_at,
  };
}

function fromActivity(activity: Activity): HistoryEntry {
  return {
    key: "activity-" + activity.id,
    label: activityLabel(activity.activity_type),
    suspicious: activity.is_suspicious,
    description: activity.description,
    ipAddress: activity.ip_address,
    createdAt: activity.created_at,
  };
}

// The newest `limit` entries of both lists. Each list is the newest `limit` of its kind, so
// the merged head is exact; `hasMore` tells whether either kind may have older entries.
export function activityHistory(activities: Activity[], signIns: SignIn[], limit: number): { entries: HistoryEntry[]; hasMore: boolean } {
  const entries = [...activities.map(fromActivity), ...signIns.map(fromSignIn)]
    .sort((a, b) => Date.parse(b.createdAt) - Date.parse(a.createdAt))
    .slice(0, limit);
  return { entries, hasMore: activities.length >= limit || signIns.length >= limit };
}
