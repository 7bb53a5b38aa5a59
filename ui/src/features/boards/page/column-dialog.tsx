// ColumnDialog: creates a column at the end of a board or edits one: title, one of six colours,
// WIP limit (whole number; empty or 0 for none) and the done mark. The fields start afresh each
// time it opens; a failed save keeps it open as it is. Used by the settings and the board view.
import { useId, useState, type FormEvent } from "react";
import { Check } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";
import { Field } from "../../../components/ui/field";
import type { BoardColumn } from "../../../stores/record-types";
import { useColumnStore } from "../use-board-store";
import { checkColumnDraft, columnDraftFor, columnPalette, type ColumnDraft } from "./column-draft";

export interface ColumnDialogProps { open: boolean; onOpenChange: (open: boolean) => void; boardId: string; column?: BoardColumn | null }

export function ColumnDialog({ open, onOpenChange, boardId, column }: ColumnDialogProps) {
  const close = () => onOpenChange(false);
  return (
    <Dialog open={open} onClose={close}
      title={column ? "Modifier la colonne" : "Nouvelle colonne"}
      description={column ? "Modifiez les propriétés de cette colonne" : "Ajoutez une nouvelle colonne à votre board"}>
      <ColumnForm key={column?.id ?? "new"} boardId={boardId} column={column ?? null} onDone={close} />
    </Dialog>
  );
}

// Mounted each time the dialog opens, so its draft starts from the column (or empty).
function ColumnForm({ boardId, column, onDone }: { boardId: string; column: BoardColumn | null; onDone: () => void }) {
  const [draft, setDraft] = useState<ColumnDraft>(() => columnDraftFor(column));
  const [errors, setErrors] = useState<Partial<Record<"title" | "wipLimit", string>>>({});
  const [saving, setSaving] = useState(false);
  const doneHintId = useId();
  const change = (changes: Partial<ColumnDraft>) => setDraft((last) => ({ ...last, ...changes }));

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    const checked = checkColumnDraft(draft);
    if ("errors" in checked) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    setSaving(true);
    try {
      const store = useColumnStore.getState();
      if (column) {
        await store.updateColumn(column.id, checked.fields);
        toast.success("Colonne mise à jour");
      } else {
        await store.createColumn({ board_id: boardId, ...checked.fields });
        toast.success("Colonne créée");
      }
      onDone();
    } catch {
      toast.error("Erreur lors de la sauvegarde");
    } finally {
      setSaving(false);
    }
  }

  return (
    <form onSubmit={(event) => void submit(event)} noValidate className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <Field label="Titre *" required autoFocus placeholder="Ex: En cours" value={draft.title}
          aria-invalid={errors.title ? true : undefined} onChange={(event) => change({ title: event.target.value })} />
        <ErrorText message={errors.title} />
      </div>
      <ColorSwatches value={draft.color} onChange={(color) => change({ color })} />
      <div className="flex flex-col gap-1">
        <Field label="Limite WIP (Work In Progress)" inputMode="numeric" placeholder="Illimité"
          hint="Nombre maximum de tâches autorisées dans cette colonne" value={draft.wipLimit}
          aria-invalid={errors.wipLimit ? true : undefined} onChange={(event) => change({ wipLimit: event.target.value })} />
        <ErrorText message={errors.wipLimit} />
      </div>
      <div className="flex flex-col gap-1">
        <label className="flex items-center gap-2 text-sm font-medium text-slate-800 dark:text-slate-200">
          <input type="checkbox" checked={draft.isDoneColumn} aria-describedby={doneHintId}
            onChange={(event) => change({ isDoneColumn: event.target.checked })}
            className="h-4 w-4 rounded border-slate-300 dark:border-slate-600" />
          Marquer automatiquement les tâches comme terminées
        </label>
        <p id={doneHintId} className="pl-6 text-xs text-slate-500 dark:text-slate-400">
          Les tâches déplacées dans cette colonne seront automatiquement marquées comme complétées
        </p>
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onDone} disabled={saving}>Annuler</Button>
        <Button type="submit" disabled={saving || !draft.title.trim()}>{column ? "Mettre à jour" : "Créer"}</Button>
      </div>
    </form>
  );
}

// The six colours as toggle buttons named after their colour; the chosen one is outlined.
function ColorSwatches({ value, onChange }: { value: string; onChange: (color: string) => void }) {
  const labelId = useId();
  return (
    <div className="flex flex-col gap-1">
      <span id={labelId} className="text-sm font-medium text-slate-800 dark:text-slate-200">Couleur</span>
      <div role="group" aria-labelledby={labelId} className="flex flex-wrap gap-2">
        {columnPalette.map(({ name, value: color }) => {
          const chosen = color === value;
          return (
            <button key={color} type="button" aria-label={name} title={name} aria-pressed={chosen}
              onClick={() => onChange(color)} style={{ backgroundColor: color }}
              className={
                "flex h-8 w-8 items-center justify-center rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
                (chosen ? "ring-2 ring-slate-900 ring-offset-2 dark:ring-slate-100 dark:ring-offset-slate-900" : "")
              }>
              {chosen && <Check aria-hidden className="h-4 w-4 text-white" />}
            </button>
          );
        })}
      </div>
    </div>
  );
}

// A field's message, announced when it appears.
function ErrorText({ message }: { message?: string }) {
  if (!message) return null;
  return <p role="alert" className="text-sm text-red-600 dark:text-red-400">{message}</p>;
}
