// The template editor: "Créer un Template" for a new one, "Modifier le Template" for one of the
// user's own. Its tabs "Informations", "Structure" and "Génération IA" edit one draft; saving
// refuses a blank name ("Le nom est requis"), then adds or updates the template and closes.
import { useState, type FormEvent } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Tabs } from "../../components/ui/tabs";
import type { ProjectTemplate } from "../../stores/record-types";
import { TemplateAiFields } from "./template-ai-fields";
import { draftFor, draftProblem, draftToInput, type TemplateDraft } from "./template-draft";
import { TemplateInfoFields } from "./template-info-fields";
import { TemplateStructureFields } from "./template-structure-fields";
import { useTemplateGeneration } from "./use-template-generation";
import { useTemplateStore } from "./use-template-store";

// What the editor is open on: a new template (null) or an existing one.
export type EditorTarget = { template: ProjectTemplate | null };

export function TemplateEditorDialog({ target, onClose }: { target: EditorTarget | null; onClose: () => void }) {
  const editing = !!target?.template;
  return (
    <Dialog open={!!target} onClose={onClose} wide
      title={editing ? "Modifier le Template" : "Créer un Template"}
      description={editing ? "Modifiez les détails de votre template" : "Créez un nouveau template personnalisé ou générez-en un avec l'IA"}>
      {target && <EditorForm template={target.template} onClose={onClose} />}
    </Dialog>
  );
}

// Mounted each time the editor opens, so the draft starts from the template (or empty).
function EditorForm({ template, onClose }: { template: ProjectTemplate | null; onClose: () => void }) {
  const [draft, setDraft] = useState<TemplateDraft>(() => draftFor(template));
  const [saving, setSaving] = useState(false);
  const [projectDescription, setProjectDescription] = useState("");
  const { generating, generate } = useTemplateGeneration(draft, setDraft);
  const change = (changes: Partial<TemplateDraft>) => setDraft((current) => ({ ...current, ...changes }));

  async function save(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    const problem = draftProblem(draft);
    if (problem) {
      toast.error(problem);
      return;
    }
    setSaving(true);
    try {
      const store = useTemplateStore.getState();
      if (template) await store.updateTemplate(template.id, draftToInput(draft));
      else await store.addTemplate(draftToInput(draft));
      toast.success(template ? "Template mis à jour" : "Template créé");
      onClose();
    } catch {
      toast.error("Erreur lors de la sauvegarde");
    } finally {
      setSaving(false);
    }
  }

  return (
    <form onSubmit={(event) => void save(event)} noValidate className="flex flex-col gap-4">
      <Tabs label="Sections du template" items={[
        { id: "info", label: "Informations", content: <TemplateInfoFields draft={draft} onChange={change} /> },
        { id: "structure", label: "Structure", content: <TemplateStructureFields structure={draft.structure} onChange={(structure) => change({ structure })} /> },
        { id: "ai", label: "Génération IA", content: (
          <TemplateAiFields projectDescription={projectDescription} onProjectDescriptionChange={setProjectDescription}
            aiPrompt={draft.aiPrompt} onAiPromptChange={(aiPrompt) => change({ aiPrompt })}
            generating={generating} onGenerate={() => void generate(projectDescription)} />
        ) },
      ]} />
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose} disabled={saving}>Annuler</Button>
        <Button type="submit" disabled={saving || generating}>{template ? "Mettre à jour" : "Créer"}</Button>
      </div>
    </form>
  );
}
