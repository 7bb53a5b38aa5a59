// "/logout": signs out through the core and goes to "/login" whether or not that worked
// (the core removes the local session even when the backend is unreachable).
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { invoke } from "../../bridge";
import { AuthLayout } from "./auth-layout";
import { useSessionStore } from "./use-session-store";

export function LogoutPage() {
  const navigate = useNavigate();
  useEffect(() => {
    let left = false;
    invoke("auth.signOut")
      .catch((error) => console.error("[Logout] Error signing out:", error))
      .finally(() => {
        useSessionStore.getState().setSession(null);
        if (!left) void navigate("/login", { replace: true });
      });
    return () => {
      left = true;
    };
  }, [navigate]);
  return (
    <AuthLayout title="Déconnexion">
      <p role="status" className="text-slate-700 dark:text-slate-300">Déconnexion en cours...</p>
    </AuthLayout>
  );
}
