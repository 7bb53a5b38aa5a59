// What the security overview shows from the server's sign-in trail and the user's flagged
// activities: the counts, the last successful sign-in, and the alerts (flagged sign-ins,
// failed attempts and flagged activities), newest first. Pure.
import type { Activity, SignIn } from "../../bridge/methods";
import { deviceText, failureReasonText } from "./activity-text";

export const kMaxAlerts = 10;

export interface SecurityAlert {
  key: string;
  title: string;
  description: string | null;
  reason: string | null;
  createdAt: string;
  ipAddress: string | null;
  userAgent: string | null;
}

export interface SecuritySummary {
  signInCount: number;    // successful sign-ins
  flaggedCount: number;   // sign-ins the server flagged as suspicious
  failedCount: number;    // failed sign-in attempts
  lastSignIn: SignIn | null;
  alerts: SecurityAlert[];
}

const newestFirst = (a: { createdAt: string }, b: { createdAt: string }) => Date.parse(b.createdAt) - Date.parse(a.createdAt);

function signInAlert(signIn: SignIn): SecurityAlert {
  const failed = signIn.status !== "success";
  return {
    key: "sign-in-" + signIn.id,
    title: failed ? "Tentative de connexion échouée" : "Connexion suspecte",
    description: deviceText(signIn),
    reason: failureReasonText(signIn.failure_reason),
    createdAt: signIn.created_at,
    ipAddress: signIn.ip_address,
    userAgent: signIn.user_agent,
  };
}

function activityAlert(activity: Activity): SecurityAlert {
  const reason = activity.metadata?.reason;
  return {
    key: "activity-" + activity.id,
    title: activity.activity_type === "login" ? "Connexion suspecte" : activity.activity_type,
    description: activity.description,
    reason: typeof reason === "string" ? reason : null,
    createdAt: activity.created_at,
    ipAddress: activity.ip_address,
    userAgent: activity.user_agent,
  };
}

export function securitySummary(signIns: SignIn[], flaggedActivities: Activity[]): SecuritySummary {
  const successes = signIns.filter((signIn) => signIn.status === "success");
  const lastSignIn = successes.reduce<SignIn | null>(
    (newest, signIn) => (!newest || Date.parse(signIn.created_at) > Date.parse(newest.created_at) ? signIn : newest), null);
  const alerts = [
    ...signIns.filter((signIn) => signIn.is_suspicious || signIn.status !== "success").map(signInAlert),
    ...flaggedActivities.filter((activity) => activity.is_suspicious).map(activityAlert),
  ].sort(newestFirst).slice(0, kMaxAlerts);
  return {
    signInCount: successes.length,
    flaggedCount: signIns.filter((signIn) => signIn.is_suspicious).length,
    failedCount: signIns.length - successes.length,
    lastSignIn,
    alerts,
  };
}
