// "/dashboard": runs the session gate and greets the signed-in user under the notification
// permission card; the overview itself comes later.
import { useEffect, useState } from "react";
import { getAuthTimeouts, getPlatform, invoke, subscribe } from "../../bridge";

import { displayName } from "../auth/auth-text";
import { SessionGate } from "../auth/session-gate";
import { NotificationPermissionCard } from "../reminders/notification-permission-card";

type GateState = { status: "loading" } | { status: "open"; name: string } | { status: "signed-out" };

function useSessionGate(): GateState {
  const [state, setState] = useState<GateState>({ status: "loading" });
  useEffect(() => {
    const gate = new SessionGate(getPlatform(), getAuthTimeouts(), {
      getSession: async () => (await invoke("auth.getSession")).session,
      onOpen: (session) => setState({ status: "open", name: displayName(session.user.email) }),
      onSignedOut: () => setState({ status: "signed-out" }),
      redirectToLogin: () => window.location.assign("/login"),
    });
    const stop = subscribe("auth.changed", (change) => gate.authChanged(change));
    void gate.start();
    return () => {
      stop();
      gate.stop();
    };
  }, []);
  return state;
}

export function DashboardPage() {
  const gate = useSessionGate();
  if (gate.status === "loading") return <p role="status" className="text-slate-600 dark:text-slate-400">Chargement...</p>;
  if (gate.status === "signed-out") return <p role="status" className="text-slate-600 dark:text-slate-400">Redirection vers la connexion...</p>;
  return (
    <section>
      <NotificationPermissionCard />
      <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Bonjour, {gate.name} !</h1>
      <p className="mt-1 text-slate-600 dark:text-slate-400">Voici votre espace de productivité.</p>
    </section>
  );
}
