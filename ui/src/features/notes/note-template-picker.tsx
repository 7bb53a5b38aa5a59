// NoteTemplatePicker: the dialog that starts a new note from a template; a click on a
// template selects it at once.
import { FileText } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { noteTemplates, type NoteTemplate } from "./note-templates";

export interface NoteTemplatePickerProps {
  open: boolean;
  onClose: () => void;
  onSelect: (template: NoteTemplate) => void;
}

export function NoteTemplatePicker({ open, onClose, onSelect }: NoteTemplatePickerProps) {
  return (
    <Dialog open={open} onClose={onClose} title="Choisir un modèle de note"
      description="Sélectionnez un modèle pour démarrer rapidement ou créez une note vierge">
      <ul className="grid gap-3 sm:grid-cols-2">
        {noteTemplates.map((template) => (
          <li key={template.id}>
            <button type="button" onClick={() => onSelect(template)}
              className="flex w-full items-start gap-3 rounded-lg border border-slate-200 p-3 text-left hover:border-slate-400 focus-visible:outline-2 focus-visible:outline-blue-600">
              <FileText aria-hidden className="mt-0.5 h-5 w-5 text-slate-600" />
              <span>
                <span className="block font-medium text-slate-900">{template.name}</span>
                <span className="block text-sm text-slate-600">{template.description}</span>
              </span>
            </button>
          </li>
        ))}
      </ul>
      <div className="mt-6 flex justify-end">
        <Button variant="secondary" onClick={onClose}>Annuler</Button>
      </div>
    </Dialog>
  );
}
