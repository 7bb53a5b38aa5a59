// "Sécurité - Mot de passe": the current password, the new one twice with its checklist, one
// button that shows or hides them all. The backend checks the current password; a refusal
// keeps what was typed.
import { useState, type FormEvent } from "react";
import { Check, Eye, EyeOff, X } from "lucide-react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Field } from "../../components/ui/field";
import { failureText } from "./failure-text";
import { kPasswordsDiffer, passwordChangeProblem, passwordCriteria } from "./password-rules";
import { kAnchorClass } from "./section-styles";

const met = "text-emerald-700 dark:text-emerald-400";
const unmet = "text-slate-500 dark:text-slate-400";

export function PasswordSection() {
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [visible, setVisible] = useState(false);
  const [saving, setSaving] = useState(false);
  const problem = passwordChangeProblem(current, next, confirmation);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (problem) return void toast.error(problem);
    setSaving(true);
    try {
      await invoke("account.changePassword", { currentPassword: current, newPassword: next });
      toast.success("Mot de passe modifié avec succès");
      setCurrent("");
      setNext("");
      setConfirmation("");
    } catch (error) {
      console.error("[Profile] Error changing password:", error);
      toast.error(failureText(error, "Erreur lors du changement de mot de passe"));
    } finally {
      setSaving(false);
    }
  }

  const type = visible ? "text" : "password";
  return (
    <Card id="security-password" className={kAnchorClass} title="Sécurité - Mot de passe" headingLevel={3}>
      <form onSubmit={(event) => void submit(event)} className="flex max-w-md flex-col gap-4">
        <Field label="Mot de passe actuel" placeholder="Mot de passe actuel" type={type} autoComplete="current-password"
          value={current} onChange={(event) => setCurrent(event.target.value)} />
        <Field label="Nouveau mot de passe" placeholder="Nouveau mot de passe" type={type} autoComplete="new-password"
          value={next} onChange={(event) => setNext(event.target.value)} />
        {next !== "" && (
          <ul aria-label="Critères du mot de passe" className="grid grid-cols-2 gap-1 text-sm">
            {passwordCriteria(next).map((criterion) => (
              <li key={criterion.label} className={"flex items-center gap-1.5 " + (criterion.met ? met : unmet)}>
                {criterion.met ? <Check aria-hidden className="h-4 w-4" /> : <X aria-hidden className="h-4 w-4" />}
                {criterion.label}
                <span className="sr-only">{criterion.met ? " (respecté)" : " (non respecté)"}</span>
              </li>
            ))}
          </ul>
        )}
        <div>
          <Field label="Confirmer le mot de passe" placeholder="Confirmer le mot de passe" type={type} autoComplete="new-password"
            value={confirmation} onChange={(event) => setConfirmation(event.target.value)} />
          {confirmation !== "" && (
            <p aria-live="polite" className={"mt-1 text-sm " + (confirmation === next ? met : "text-red-600 dark:text-red-400")}>
              {confirmation === next ? "Les mots de passe correspondent" : kPasswordsDiffer}
            </p>
          )}
        </div>
        <div className="flex flex-wrap gap-2">
          <Button type="submit" disabled={problem !== null || saving}>{saving ? "Modification..." : "Changer le mot de passe"}</Button>
          <Button variant="ghost" aria-pressed={visible} onClick={() => setVisible(!visible)}>
            {visible ? <EyeOff aria-hidden className="h-4 w-4" /> : <Eye aria-hidden className="h-4 w-4" />}
            {visible ? "Masquer les mots de passe" : "Afficher les mots de passe"}
          </Button>
        </div>
      </form>
    </Card>
  );
}
