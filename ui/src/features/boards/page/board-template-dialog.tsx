// The dialog that creates a board from a template: three template cards, then an optional
// title (empty gives the template's default title). The new board becomes the current one.
// Closing the dialog forgets the choice and the title.
import { useState, type FormEvent } from "react";
import { Check } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";
import { Field } from "../../../components/ui/field";
import { getColumnsForBoard, setCurrentBoard, useBoardStore } from "../use-board-store";
import { boardTemplateChoices, type BoardTemplateChoice } from "./board-templates";

export function BoardTemplateDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const close = () => onOpenChange(false);
  return (
    <Dialog open={open} onClose={close} wide title="Créer un nouveau board Kanban"
      description="Choisissez un template pour démarrer rapidement ou créez un board personnalisé">
      <TemplateForm onDone={close} />
    </Dialog>
  );
}

// Mounted each time the dialog opens, so nothing is chosen at first.
function TemplateForm({ onDone }: { onDone: () => void }) {
  const [choice, setChoice] = useState<BoardTemplateChoice | null>(null);
  const [title, setTitle] = useState("");
  const [creating, setCreating] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!choice || creating) return;
    setCreating(true);
    try {
      const board = await useBoardStore.getState().createFromTemplate(choice.type, title.trim());
      setCurrentBoard(board.id);
      const columnCount = getColumnsForBoard(board.id).length || choice.columnCount;
      onDone();
      toast.success("Board créé avec succès", { description: `${board.title} a été créé avec ${columnCount} colonnes` });
    } catch {
      toast.error("Erreur lors de la création du board");
    } finally {
      setCreating(false);
    }
  }

  return (
    <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-4">
      <div className="grid gap-3 sm:grid-cols-3">
        {boardTemplateChoices.map((template) => (
          <TemplateCard key={template.type} template={template} chosen={choice?.type === template.type}
            onChoose={() => setChoice(template)} />
        ))}
      </div>
      {choice && (
        <Field label="Titre du board (optionnel)" placeholder={"Mon " + choice.title} value={title} disabled={creating}
          hint="Laissez vide pour utiliser le titre par défaut" onChange={(event) => setTitle(event.target.value)} />
      )}
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onDone} disabled={creating}>Annuler</Button>
        <Button type="submit" disabled={!choice || creating}>Créer le board</Button>
      </div>
    </form>
  );
}

function TemplateCard({ template, chosen, onChoose }: { template: BoardTemplateChoice; chosen: boolean; onChoose: () => void }) {
  return (
    <button type="button" aria-pressed={chosen} onClick={onChoose}
      className={
        "relative flex flex-col gap-2 rounded-lg border p-4 text-left focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
        (chosen
          ? "border-blue-600 bg-blue-50 ring-1 ring-blue-600 dark:border-blue-400 dark:bg-blue-950 dark:ring-blue-400"
          : "border-slate-200 bg-white hover:border-slate-400 dark:border-slate-700 dark:bg-slate-900 dark:hover:border-slate-500")
      }>
      <span aria-hidden className="h-1.5 w-10 rounded-full" style={{ backgroundColor: template.accent }} />
      {chosen && <Check aria-hidden className="absolute top-3 right-3 h-5 w-5 text-blue-600 dark:text-blue-400" />}
      <span className="font-semibold text-slate-900 dark:text-slate-100">{template.title}</span>
      <span className="text-sm text-slate-600 dark:text-slate-400">{template.description}</span>
      <span className="text-xs font-medium text-slate-500 dark:text-slate-400">{template.columnCount} colonnes</span>
    </button>
  );
}
