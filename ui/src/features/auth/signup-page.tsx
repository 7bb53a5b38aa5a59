// "/signup": account creation through the core; the confirmation link points to this
// origin's "/auth/callback". Success leads to "/verify-email?email=...".
import { Link, useNavigate } from "react-router";
import { invoke, methods } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Field } from "../../components/ui/field";
import { AuthLayout, ErrorBox } from "./auth-layout";
import type { Session, User } from "./auth-types";
import { useCredentialsForm } from "./use-credentials-form";

export function SignupPage() {
  const navigate = useNavigate();
  const form = useCredentialsForm(async (email, password) => {
    const { user } = await invoke<{ user: User | null; session: Session | null }>(methods.authSignUp, {
      email, password, emailRedirectTo: window.location.origin + "/auth/callback",
    });
    if (!user) return "Aucun utilisateur créé. Veuillez réessayer.";
    navigate("/verify-email?email=" + encodeURIComponent(email));
  });
  const { email, setEmail, password, setPassword, error, busy, submit } = form;

  return (
    <AuthLayout title="Créer un compte" subtitle="Commencez à optimiser votre productivité avec Quillmark">
      <form onSubmit={submit}>
        <fieldset disabled={busy} className="flex flex-col gap-4">
          <Field label="Email" type="email" required autoComplete="email" placeholder="vous@exemple.fr"
            value={email} onChange={(e) => setEmail(e.target.value)} />
          <Field label="Mot de passe" type="password" required minLength={6} autoComplete="new-password"
            placeholder="••••••••" hint="Minimum 6 caractères"
            value={password} onChange={(e) => setPassword(e.target.value)} />
          <ErrorBox message={error} />
          <Button type="submit">{busy ? "Création en cours..." : "Créer un compte"}</Button>
        </fieldset>
      </form>
      <p className="mt-6 text-center text-sm text-slate-600">
        Déjà un compte ?{" "}
        <Link to="/login" className="font-medium text-blue-700 underline">Se connecter</Link>
      </p>
    </AuthLayout>
  );
}
