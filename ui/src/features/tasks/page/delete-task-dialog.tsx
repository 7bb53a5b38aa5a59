// The confirmation asked before a task is deleted. What a confirmed deletion does (and says when
// it fails) is the caller's: `onConfirm` runs while both buttons are disabled.
import { useState } from "react";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";

export interface DeleteTaskDialogProps {
  open: boolean;
  onCancel: () => void;
  onConfirm: () => Promise<void>;
}

export function DeleteTaskDialog({ open, onCancel, onConfirm }: DeleteTaskDialogProps) {
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    setBusy(true);
    try {
      await onConfirm();
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog open={open} onClose={() => !busy && onCancel()} title="Supprimer la tâche"
      description="Êtes-vous sûr de vouloir supprimer cette tâche ? Cette action est irréversible.">
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel} disabled={busy}>Annuler</Button>
        <Button variant="danger" onClick={() => void confirm()} disabled={busy}>{busy ? "Suppression..." : "Supprimer"}</Button>
      </div>
    </Dialog>
  );
}
