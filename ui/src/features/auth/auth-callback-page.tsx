// "/auth/callback": the return point of the confirmation link, shown as "Authenticating..."
// while authCallbackTarget handles its parameters (error, code exchange through the core, or
// the current session), then the page it chose.
import { useEffect } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { authCallbackTarget } from "./auth-callback";
import { useSessionStore } from "./use-session-store";

export function AuthCallbackPage() {
  const [params] = useSearchParams();
  const navigate = useNavigate();

  useEffect(() => {
    let mounted = true;
    void authCallbackTarget(params, {
      exchangeCode: (authCode) => invoke("auth.exchangeCodeForSession", { authCode }),
      getSession: async () => (await invoke("auth.getSession")).session,
      toastError: (title, description) => toast.error(title, { description }),
      signedIn: (session) => useSessionStore.getState().setSession(session),
    }).then((target) => {
      if (mounted) void navigate(target, { replace: true });
    });
    return () => {
      mounted = false;
    };
  }, [params, navigate]);

  return (
    <main className="flex min-h-screen items-center justify-center">
      <p role="status" className="text-slate-700 dark:text-slate-300">Authenticating...</p>
    </main>
  );
}
