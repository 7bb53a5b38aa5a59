// NoteTemplatePicker: the dialog that starts a new note from a template. A click on a
// template selects it at once; its eye button shows a preview of the default text, rendered
// as blocks by a read-only block editor.
import { useState } from "react";
import { Eye, FileText } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { LazyBlockEditor } from "../editor/lazy-block-editor";
import { noteTemplates, type NoteTemplate } from "./note-templates";

export interface NoteTemplatePickerProps {
  open: boolean;
  onClose: () => void;
  onSelect: (template: NoteTemplate) => void;
}

export function NoteTemplatePicker({ open, onClose, onSelect }: NoteTemplatePickerProps) {
  const [previewed, setPreviewed] = useState<NoteTemplate | null>(null);
  const close = () => {
    setPreviewed(null);
    onClose();
  };
  const select = (template: NoteTemplate) => {
    setPreviewed(null);
    onSelect(template);
  };
  return (
    <Dialog open={open} onClose={close} wide title="Choisir un modèle de note"
      description="Sélectionnez un modèle pour démarrer rapidement ou créez une note vierge">
      <ul className="grid gap-3 sm:grid-cols-2">
        {noteTemplates.map((template) => (
          <li key={template.id} className="flex items-stretch rounded-lg border border-slate-200 hover:border-slate-400 dark:border-slate-700 dark:hover:border-slate-500">
            <button type="button" onClick={() => select(template)}
              className="flex flex-1 items-start gap-3 p-3 text-left focus-visible:outline-2 focus-visible:outline-blue-600">
              <FileText aria-hidden className="mt-0.5 h-5 w-5 shrink-0 text-slate-600 dark:text-slate-400" />
              <span>
                <span className="block font-medium text-slate-900 dark:text-slate-100">{template.name}</span>
                <span className="block text-sm text-slate-600 dark:text-slate-400">{template.description}</span>
              </span>
            </button>
            <Button variant="ghost" title={"Aperçu : " + template.name} onClick={() => setPreviewed(template)}>
              <Eye aria-hidden className="h-4 w-4" />
            </Button>
          </li>
        ))}
      </ul>
      {previewed && <TemplatePreview template={previewed} onUse={() => select(previewed)} />}
      <div className="mt-6 flex items-center justify-between gap-4">
        <p className="text-xs text-slate-500 dark:text-slate-400">
          {previewed ? "Cliquez sur un template pour le sélectionner" : (
            <>Cliquez sur l'icône <Eye aria-label="œil" className="inline h-3 w-3" /> pour voir un aperçu</>
          )}
        </p>
        <Button variant="secondary" onClick={close}>Annuler</Button>
      </div>
    </Dialog>
  );
}

function TemplatePreview({ template, onUse }: { template: NoteTemplate; onUse: () => void }) {
  const text = template.defaultContent(new Date()) || "Note vierge - Commencez à écrire librement";
  return (
    <section aria-label={"Aperçu : " + template.name} className="mt-4 rounded-lg border border-slate-200 p-3 dark:border-slate-700">
      <h3 className="font-semibold text-slate-900 dark:text-slate-100">{template.name}</h3>
      <p className="text-sm text-slate-600 dark:text-slate-400">{template.description}</p>
      <div className="mt-2 max-h-72 overflow-auto">
        <LazyBlockEditor key={template.id} editable={false} initialMarkdown={text} label={"Texte du modèle " + template.name} />
      </div>
      <Button className="mt-3" onClick={onUse}>Utiliser ce modèle</Button>
    </section>
  );
}
