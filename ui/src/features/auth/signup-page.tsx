// "/signup": account creation through the core; the confirmation link points to this
// origin's "/auth/callback". Success leads to "/verify-email?email=...".
import { useNavigate } from "react-router";
import { invoke } from "../../bridge";
import { AuthLayout } from "./auth-layout";
import { CredentialsForm } from "./credentials-form";
import { useCredentialsForm } from "./use-credentials-form";

export function SignupPage() {
  const navigate = useNavigate();
  const form = useCredentialsForm(async (email, password) => {
    const { user } = await invoke("auth.signUp", {
      email, password, emailRedirectTo: window.location.origin + "/auth/callback",
    });
    if (!user) return "Aucun utilisateur créé. Veuillez réessayer.";
    void navigate("/verify-email?email=" + encodeURIComponent(email));
  });

  return (
    <AuthLayout title="Créer un compte" subtitle="Commencez à optimiser votre productivité avec Quillmark">
      <CredentialsForm form={form}
        passwordField={{ autoComplete: "new-password", minLength: 6, hint: "Minimum 6 caractères" }}
        submitLabel="Créer un compte" busyLabel="Création en cours..."
        footer={{ text: "Déjà un compte ?", link: "Se connecter", to: "/login" }} />
    </AuthLayout>
  );
}
