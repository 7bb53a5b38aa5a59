// The dialog that creates or edits a custom theme: its name and, for each colour role, a
// colour chooser and a text field holding the same colour. The draft belongs to the caller;
// a save that fails keeps the dialog open with it.
import { useState, type FormEvent } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import { kColourRoles, type ColourRole } from "../theme/custom-theme-colours";
import { chooserValue, draftProblem, roleLabel, type ThemeDraft } from "./theme-draft";

export interface ThemeEditorDialogProps {
  open: boolean;
  draft: ThemeDraft;
  onDraftChange: (draft: ThemeDraft) => void;
  onSave: (draft: ThemeDraft) => Promise<void>;
  onClose: () => void;
}

export function ThemeEditorDialog({ open, draft, onDraftChange, onSave, onClose }: ThemeEditorDialogProps) {
  const [busy, setBusy] = useState(false);
  const editing = draft.id !== undefined;
  const setColour = (role: ColourRole, colour: string) => onDraftChange({ ...draft, colours: { ...draft.colours, [role]: colour } });

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy) return;
    const problem = draftProblem(draft);
    if (problem) return void toast.error(problem);
    setBusy(true);
    try {
      await onSave(draft);
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog open={open} wide title={editing ? "Modifier le thème" : "Créer un nouveau thème"} onClose={() => !busy && onClose()}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <Field label="Nom du thème" placeholder="Mon thème personnalisé" value={draft.name} autoFocus
          onChange={(event) => onDraftChange({ ...draft, name: event.target.value })} />
        <div className="grid gap-3 sm:grid-cols-2">
          {kColourRoles.map((role) => (
            <div key={role} className="flex items-end gap-2">
              <input type="color" aria-label={"Couleur " + roleLabel(role)} value={chooserValue(draft.colours[role])}
                onChange={(event) => setColour(role, event.target.value)}
                className="h-9 w-11 shrink-0 cursor-pointer rounded-md border border-slate-300 bg-white p-1 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900" />
              <Field label={roleLabel(role)} className="min-w-0 flex-1 font-mono" value={draft.colours[role]} spellCheck={false}
                autoComplete="off" onChange={(event) => setColour(role, event.target.value)} />
            </div>
          ))}
        </div>
        <div className="flex justify-end gap-2">
          <Button variant="secondary" disabled={busy} onClick={onClose}>Annuler</Button>
          <Button type="submit" disabled={busy}>{editing ? "Mettre à jour" : "Créer le thème"}</Button>
        </div>
      </form>
    </Dialog>
  );
}
