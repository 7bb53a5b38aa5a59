// The confirmation asked before a note is deleted; calls the store's deleteNote.
import { useState } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { NoteSummary } from "./note-types";
import { useNoteStore } from "./use-note-store";

export function DeleteNoteDialog({ note, onClose }: { note: NoteSummary | null; onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const deleteNote = useNoteStore((state) => state.deleteNote);

  async function confirm() {
    if (!note) return;
    setBusy(true);
    try {
      await deleteNote(note.id);
      onClose();
    } catch (error) {
      toast.error("Erreur", { description: errorMessage(error) });
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog open={note !== null} onClose={() => !busy && onClose()} title="Supprimer la note"
      description="Êtes-vous sûr de vouloir supprimer cette note ? Cette action est irréversible.">
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose} disabled={busy}>Annuler</Button>
        <Button variant="danger" onClick={() => void confirm()} disabled={busy}>{busy ? "Suppression..." : "Supprimer"}</Button>
      </div>
    </Dialog>
  );
}
