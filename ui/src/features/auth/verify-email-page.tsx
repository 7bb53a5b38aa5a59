// "/verify-email": waits for the e-mail confirmation (asks the core for the user at once and
// every 5000 ms, then goes to "/dashboard") and can resend the sign-up e-mail.
import { useEffect, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { BridgeError, invoke } from "../../bridge";
import { Button } from "../../components/ui/button";
import { AuthLayout, ErrorBox, NoticeBox } from "./auth-layout";

const kPollIntervalMs = 5000;
const kNoticeMs = 5000;

export function VerifyEmailPage() {
  const [params] = useSearchParams();
  const navigate = useNavigate();
  const email = params.get("email");
  if (!email) {
    return (
      <AuthLayout title="Email manquant" subtitle="Aucune adresse email n'a été fournie pour la vérification.">
        <Button className="w-full" onClick={() => void navigate("/login")}>Retour à la connexion</Button>
      </AuthLayout>
    );
  }
  return <VerifyEmailWait email={email} />;
}

function useConfirmationPoll(onConfirmed: () => void): boolean {
  const [checking, setChecking] = useState(false);
  useEffect(() => {
    let stopped = false;
    async function check() {
      setChecking(true);
      try {
        const { user } = await invoke("auth.getUser");
        if (!stopped && user?.email_confirmed_at) onConfirmed();
      } catch (error) {
        console.error("[VerifyEmail] Error checking user:", error);
      } finally {
        if (!stopped) setChecking(false);
      }
    }
    void check();
    const timer = setInterval(() => void check(), kPollIntervalMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [onConfirmed]);
  return checking;
}

function VerifyEmailWait({ email }: { email: string }) {
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const [onConfirmed] = useState(() => () => void navigate("/dashboard"));
  const checking = useConfirmationPoll(onConfirmed);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(""), kNoticeMs);
    return () => clearTimeout(timer);
  }, [notice]);

  async function resend() {
    setError("");
    setNotice("");
    setBusy(true);
    try {
      await invoke("auth.resend", { type: "signup", email });
      setNotice("Email de vérification renvoyé avec succès");
    } catch (failure) {
      setError(failure instanceof BridgeError ? failure.message : "Une erreur inattendue s'est produite");
    } finally {
      setBusy(false);
    }
  }

  return (
    <AuthLayout title="Vérifiez votre email" subtitle={<>Nous avons envoyé un lien de vérification à <strong>{email}</strong></>}>
      <div className="flex flex-col gap-4 text-sm">
        <div className="rounded-md bg-blue-50 p-3 text-blue-900 dark:bg-blue-950/40 dark:text-blue-200" aria-live="polite">
          <p>Cliquez sur le lien dans l'email pour vérifier votre compte.</p>
          {checking && <p className="mt-1">Vérification en cours...</p>}
        </div>
        <p className="rounded-md bg-amber-50 p-3 text-amber-900 dark:bg-amber-950/40 dark:text-amber-200">
          Pensez à vérifier votre dossier "Spams" ou "Indésirables" si vous ne trouvez pas l'email.
        </p>
        <ErrorBox message={error} />
        <NoticeBox message={notice} />
        <Button onClick={() => void resend()} disabled={busy}>{busy ? "Envoi en cours..." : "Renvoyer l'email de vérification"}</Button>
        <Button variant="secondary" onClick={() => void navigate("/login")}>Retour à la connexion</Button>
        <footer className="text-center text-slate-600 dark:text-slate-400">
          <p>Vous n'avez pas reçu l'email ?</p>
          <p>Vérifiez votre dossier spam ou cliquez sur "Renvoyer".</p>
        </footer>
      </div>
    </AuthLayout>
  );
}
