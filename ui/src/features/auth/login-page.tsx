// "/login": password sign-in through the core, then the "redirect" target (a path of this
// application) or "/dashboard" 300 ms after success.
import { useNavigate, useSearchParams } from "react-router";
import { invoke } from "../../bridge";
import { AuthLayout } from "./auth-layout";
import { CredentialsForm } from "./credentials-form";
import { safeRedirect } from "./auth-text";
import { useCredentialsForm } from "./use-credentials-form";
import { useSessionStore } from "./use-session-store";

const kRedirectDelayMs = 300;

export function LoginPage() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const form = useCredentialsForm(async (email, password) => {
    const { user, session } = await invoke("auth.signInWithPassword", { email, password });
    if (!user) return "Échec de la connexion. Veuillez réessayer.";
    useSessionStore.getState().setSession(session);
    await new Promise((resolve) => setTimeout(resolve, kRedirectDelayMs));
    void navigate(safeRedirect(params.get("redirect")));
    useSessionStore.getState().refreshRoute();
  });

  return (
    <AuthLayout title="Connexion" subtitle="Accédez à votre espace de productivité">
      <CredentialsForm form={form} passwordField={{ autoComplete: "current-password" }}
        submitLabel="Se connecter" busyLabel="Connexion en cours..."
        footer={{ text: "Pas encore de compte ?", link: "S'inscrire", to: "/signup" }} />
    </AuthLayout>
  );
}
