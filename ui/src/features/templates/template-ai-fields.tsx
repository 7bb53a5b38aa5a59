// The editor's "Génération IA" tab: the project's description and "Générer avec l'IA"
// (disabled while the description is blank, "Génération en cours..." while it runs), the hint,
// and the user's own instructions kept as the template's AI prompt.
import { useId } from "react";
import { Sparkles } from "lucide-react";
import { Button } from "../../components/ui/button";
import { controlClass, fieldLabelClass } from "./template-styles";

export interface TemplateAiFieldsProps {
  projectDescription: string;
  onProjectDescriptionChange: (text: string) => void;
  aiPrompt: string;
  onAiPromptChange: (text: string) => void;
  generating: boolean;
  onGenerate: () => void;
}

export function TemplateAiFields(props: TemplateAiFieldsProps) {
  const descriptionId = useId();
  const promptId = useId();
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <label htmlFor={descriptionId} className={fieldLabelClass}>Décrivez votre projet</label>
        <textarea id={descriptionId} rows={5} value={props.projectDescription} className={controlClass}
          placeholder="Ex: Je veux créer un site web e-commerce avec panier, paiement Stripe, et backoffice admin..."
          onChange={(event) => props.onProjectDescriptionChange(event.target.value)} />
      </div>
      <Button onClick={props.onGenerate} disabled={props.generating || !props.projectDescription.trim()} className="self-start">
        <Sparkles aria-hidden className="h-4 w-4" />
        {props.generating ? "Génération en cours..." : "Générer avec l'IA"}
      </Button>
      <p className="text-sm text-slate-600 dark:text-slate-400">
        L'IA générera automatiquement la structure complète du template: dossiers, tâches, notes et checklist.
      </p>
      <div className="flex flex-col gap-1">
        <label htmlFor={promptId} className={fieldLabelClass}>Prompt IA personnalisé (optionnel)</label>
        <textarea id={promptId} rows={3} value={props.aiPrompt} className={controlClass}
          placeholder="Instructions personnalisées pour la génération IA..."
          onChange={(event) => props.onAiPromptChange(event.target.value)} />
      </div>
    </div>
  );
}
