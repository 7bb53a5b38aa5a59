// "Zone dangereuse": the deletion of the account, behind a dialog that lists what is lost and
// asks for the phrase "SUPPRIMER MON COMPTE" typed exactly. The core removes the account on the
// server, then this user's local records and queue, then signs out.
import { useState } from "react";
import { AlertTriangle } from "lucide-react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import { failureText } from "./failure-text";
import { kAnchorClass } from "./section-styles";

export const kDeletionPhrase = "SUPPRIMER MON COMPTE";

const losses = [
  "La suppression de toutes vos tâches",
  "La suppression de toutes vos notes",
  "La suppression de votre historique d'activité",
  "La suppression de vos préférences",
  "La perte définitive de toutes vos données",
];

export function DangerSection() {
  const [open, setOpen] = useState(false);
  return (
    <Card id="danger" className={kAnchorClass} tone="danger" title="Zone dangereuse"
      description="La suppression de votre compte est irréversible. Toutes vos données seront perdues.">
      <Button variant="danger" onClick={() => setOpen(true)}>Supprimer mon compte</Button>
      {open && <DeletionDialog onClose={() => setOpen(false)} />}
    </Card>
  );
}

function DeletionDialog({ onClose }: { onClose: () => void }) {
  const navigate = useNavigate();
  const [confirmation, setConfirmation] = useState("");
  const [deleting, setDeleting] = useState(false);
  const matches = confirmation === kDeletionPhrase;

  async function deleteAccount() {
    setDeleting(true);
    try {
      await invoke("account.deleteAccount", { confirmation });
      toast.success("Compte supprimé avec succès");
      void navigate("/login");
    } catch (error) {
      console.error("[Profile] Error deleting account:", error);
      toast.error(failureText(error, "Erreur lors de la suppression du compte"));
    } finally {
      setDeleting(false);
      onClose();
    }
  }

  return (
    <Dialog open title="Supprimer définitivement votre compte" onClose={() => !deleting && onClose()}>
      <div className="space-y-4 text-sm text-slate-700 dark:text-slate-300">
        <p className="flex items-center gap-2 font-semibold text-red-700 dark:text-red-400">
          <AlertTriangle aria-hidden className="h-5 w-5" />
          Cette action est irréversible !
        </p>
        <div>
          <p>La suppression de votre compte entraînera :</p>
          <ul className="mt-1 list-disc pl-5">
            {losses.map((text) => <li key={text}>{text}</li>)}
          </ul>
        </div>
        <p>Pour confirmer, tapez <strong className="font-mono text-slate-900 dark:text-slate-100">{kDeletionPhrase}</strong></p>
        <Field label="Confirmation" placeholder={kDeletionPhrase} autoComplete="off" value={confirmation}
          onChange={(event) => setConfirmation(event.target.value)} />
        {confirmation !== "" && !matches && (
          <p className="text-red-600 dark:text-red-400">Le texte de confirmation ne correspond pas</p>
        )}
        <div className="flex justify-end gap-2">
          <Button variant="secondary" disabled={deleting} onClick={onClose}>Annuler</Button>
          <Button variant="danger" disabled={!matches || deleting} onClick={() => void deleteAccount()}>
            {deleting ? "Suppression..." : "Supprimer définitivement"}
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
