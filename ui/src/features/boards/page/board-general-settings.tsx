// The "Général" tab of the board settings: title and description (saved together), the board's
// colour and template shown as they are, and the danger zone with the button that asks to
// delete the board (the question itself belongs to the settings dialog).
import { useId, useState, type FormEvent } from "react";
import { toast } from "sonner";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Card } from "../../../components/ui/card";
import { Field } from "../../../components/ui/field";
import type { Board } from "../../../stores/record-types";
import { useBoardStore } from "../use-board-store";

const labelClass = "text-sm font-medium text-slate-800 dark:text-slate-200";

export function BoardGeneralSettings({ board, onAskDelete }: { board: Board; onAskDelete: () => void }) {
  const [title, setTitle] = useState(board.title);
  const [description, setDescription] = useState(board.description ?? "");
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const descriptionId = useId();

  async function save(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    const trimmed = title.trim();
    if (!trimmed) {
      setError("Le titre est requis");
      return;
    }
    setError(null);
    setSaving(true);
    try {
      await useBoardStore.getState().updateBoard(board.id, { title: trimmed, description: description.trim() || null });
      toast.success("Board mis à jour");
    } catch {
      toast.error("Erreur lors de la mise à jour");
    } finally {
      setSaving(false);
    }
  }

  return (
    <div className="flex flex-col gap-6">
      <form onSubmit={(event) => void save(event)} noValidate className="flex flex-col gap-4">
        <div className="flex flex-col gap-1">
          <Field label="Titre du board *" required value={title} aria-invalid={error ? true : undefined}
            onChange={(event) => setTitle(event.target.value)} />
          {error && <p role="alert" className="text-sm text-red-600 dark:text-red-400">{error}</p>}
        </div>
        <div className="flex flex-col gap-1">
          <label htmlFor={descriptionId} className={labelClass}>Description</label>
          <textarea id={descriptionId} rows={3} placeholder="Description du board..." value={description}
            onChange={(event) => setDescription(event.target.value)}
            className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
        </div>
        <dl className="flex flex-wrap gap-x-8 gap-y-4">
          <div className="flex flex-col gap-1">
            <dt className={labelClass}>Couleur</dt>
            <dd className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
              <span aria-hidden className="h-5 w-5 rounded border border-slate-300 dark:border-slate-600" style={{ backgroundColor: board.color }} />
              {board.color}
            </dd>
          </div>
          {board.template_type && (
            <div className="flex flex-col gap-1">
              <dt className={labelClass}>Template</dt>
              <dd><Badge>{board.template_type}</Badge></dd>
            </div>
          )}
        </dl>
        <div>
          <Button type="submit" disabled={saving || !title.trim()}>Sauvegarder les modifications</Button>
        </div>
      </form>
      <Card tone="danger" headingLevel={3} title="Zone de danger"
        description="Supprimer ce board supprimera toutes ses colonnes et les liens vers les tâches">
        <Button variant="danger" onClick={onAskDelete}>Supprimer le board</Button>
      </Card>
    </div>
  );
}
