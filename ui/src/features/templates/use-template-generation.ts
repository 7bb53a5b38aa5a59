// Runs the editor's AI generation: refuses a blank description ("Veuillez décrire votre
// projet"), asks the AI service, fills the draft from its answer ("Template généré par l'IA!")
// or says "Erreur lors de la génération IA". `generating` is true while the service works.
import { useState } from "react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { successBody } from "../embeddings/ai-reply";
import { refreshAiCredits } from "../shell/use-ai-credits";
import type { TemplateDraft } from "./template-draft";
import { generationArgs, mergeGenerated } from "./template-generation";

const kFailed = "Erreur lors de la génération IA";

export function useTemplateGeneration(draft: TemplateDraft, setDraft: (update: (current: TemplateDraft) => TemplateDraft) => void) {
  const [generating, setGenerating] = useState(false);

  async function generate(projectDescription: string) {
    if (!projectDescription.trim()) {
      toast.error("Veuillez décrire votre projet");
      return;
    }
    setGenerating(true);
    try {
      const generated = successBody(await invoke("ai.generateTemplate", generationArgs(projectDescription, draft)), kFailed);
      setDraft((current) => mergeGenerated(current, generated));
      toast.success("Template généré par l'IA!");
      void refreshAiCredits();
    } catch (error) {
      console.error("[Templates] Generation failed:", error);
      toast.error(kFailed);
    } finally {
      setGenerating(false);
    }
  }

  return { generating, generate };
}
