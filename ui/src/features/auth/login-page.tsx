// "/login": password sign-in through the core, then the "redirect" target (a path of this
// application) or "/dashboard" 300 ms after success.
import { Link, useNavigate, useSearchParams } from "react-router";
import { invoke, methods } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Field } from "../../components/ui/field";
import { AuthLayout, ErrorBox } from "./auth-layout";
import { safeRedirect } from "./auth-text";
import type { Session, User } from "./auth-types";
import { useCredentialsForm } from "./use-credentials-form";
import { useSessionStore } from "./use-session-store";

const kRedirectDelayMs = 300;

export function LoginPage() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const form = useCredentialsForm(async (email, password) => {
    const { user, session } = await invoke<{ user: User | null; session: Session | null }>(
      methods.authSignInWithPassword, { email, password });
    if (!user) return "Échec de la connexion. Veuillez réessayer.";
    useSessionStore.getState().setSession(session);
    await new Promise((resolve) => setTimeout(resolve, kRedirectDelayMs));
    navigate(safeRedirect(params.get("redirect")));
    useSessionStore.getState().refreshRoute();
  });
  const { email, setEmail, password, setPassword, error, busy, submit } = form;

  return (
    <AuthLayout title="Connexion" subtitle="Accédez à votre espace de productivité">
      <form onSubmit={submit}>
        <fieldset disabled={busy} className="flex flex-col gap-4">
          <Field label="Email" type="email" required autoComplete="email" placeholder="vous@exemple.fr"
            value={email} onChange={(e) => setEmail(e.target.value)} />
          <Field label="Mot de passe" type="password" required autoComplete="current-password" placeholder="••••••••"
            value={password} onChange={(e) => setPassword(e.target.value)} />
          <ErrorBox message={error} />
          <Button type="submit">{busy ? "Connexion en cours..." : "Se connecter"}</Button>
        </fieldset>
      </form>
      <p className="mt-6 text-center text-sm text-slate-600">
        Pas encore de compte ?{" "}
        <Link to="/signup" className="font-medium text-blue-700 underline">S'inscrire</Link>
      </p>
    </AuthLayout>
  );
}
