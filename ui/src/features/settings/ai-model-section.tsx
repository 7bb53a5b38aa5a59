// "Préférences des modèles IA": the preferred model, chosen in a list grouped by provider with
// prices and badges, the chosen model's details, and whether another model may answer when the
// preferred one fails. Loads the saved choice (the defaults when there is none or it cannot be
// read) and saves both together.
import { useEffect, useState } from "react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Switch } from "../../components/ui/switch";
import { failureText } from "../profile/failure-text";
import { kAnchorClass, kMutedText, kTileClass } from "../profile/section-styles";
import {
  abilityMarks, contextText, findModel, inputPriceText, kDefaultFallback, kDefaultModelId, kModelGroups, modelsOf, type AiModel,
} from "./ai-models";
import { loadFailureText } from "./settings-text";

export function AiModelSection() {
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [modelId, setModelId] = useState(kDefaultModelId);
  const [fallback, setFallback] = useState(kDefaultFallback);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    invoke("settings.getAiModel")
      .then((saved) => {
        setModelId(saved.ai_model_preference || kDefaultModelId);
        setFallback(saved.ai_fallback_enabled ?? kDefaultFallback);
      })
      .catch((error) => {
        console.error("[Settings] Error loading the AI model:", error);
        setLoadError(loadFailureText(error));
      })
      .finally(() => setLoading(false));
  }, []);

  async function save() {
    setSaving(true);
    try {
      const saved = await invoke("settings.setAiModel", { ai_model_preference: modelId, ai_fallback_enabled: fallback });
      setModelId(saved.ai_model_preference);
      setFallback(saved.ai_fallback_enabled);
      setLoadError(null);
      toast.success("Préférences IA sauvegardées");
    } catch (error) {
      console.error("[Settings] Error saving the AI model:", error);
      toast.error(failureText(error, "Erreur lors de la sauvegarde des préférences"));
    } finally {
      setSaving(false);
    }
  }

  const chosen = findModel(modelId);
  return (
    <Card id="ai-models" className={kAnchorClass} title="Préférences des modèles IA" headingLevel={3}
      description="Choisissez votre modèle IA préféré et configurez le basculement automatique">
      {loading ? (
        <div role="status" aria-label="Chargement des préférences IA" className="flex justify-center py-6">
          <span aria-hidden className="h-5 w-5 animate-spin rounded-full border-2 border-slate-300 border-t-slate-600 dark:border-slate-600 dark:border-t-slate-300" />
        </div>
      ) : (
        <div className="space-y-6">
          {loadError && <p role="alert" className="text-sm text-red-600 dark:text-red-400">{loadError}</p>}
          <fieldset>
            <legend className="font-semibold text-slate-900 dark:text-slate-100">Modèle IA préféré</legend>
            <div className="mt-3 space-y-4">
              {kModelGroups.map((group) => (
                <div key={group.provider} role="group" aria-label={group.heading}>
                  <p className="mb-2 text-sm font-medium text-slate-700 dark:text-slate-300">{group.heading}</p>
                  <div className="grid gap-2 sm:grid-cols-2">
                    {modelsOf(group.provider).map((model) => (
                      <ModelChoice key={model.id} model={model} checked={model.id === modelId} onChoose={() => setModelId(model.id)} />
                    ))}
                  </div>
                </div>
              ))}
            </div>
          </fieldset>
          {chosen && <ModelDetails model={chosen} />}
          <Switch label="Basculement automatique" checked={fallback} onChange={setFallback}
            description="Utiliser automatiquement un modèle alternatif si le modèle principal échoue" />
          <Button disabled={saving} onClick={() => void save()}>{saving ? "Sauvegarde..." : "Sauvegarder les préférences"}</Button>
          <p className={kMutedText}>
            <strong>Note:</strong> Les modèles Claude ou Gemini répondent quand la clé correspondante est enregistrée ci-dessus ;
            sinon, ou si le modèle échoue et que le basculement est actif, un autre fournisseur dont vous avez la clé prend le relais.
          </p>
        </div>
      )}
    </Card>
  );
}

function ModelChoice({ model, checked, onChoose }: { model: AiModel; checked: boolean; onChoose: () => void }) {
  return (
    <label className={"flex cursor-pointer items-start gap-3 rounded-md border p-3 has-focus-visible:outline-2 has-focus-visible:outline-blue-600 " +
      (checked ? "border-slate-900 bg-slate-50 dark:border-slate-100 dark:bg-slate-800" : "border-slate-200 hover:bg-slate-50 dark:border-slate-700 dark:hover:bg-slate-800")}>
      <input type="radio" name="ai-model" value={model.id} checked={checked} onChange={onChoose} className="mt-1 h-4 w-4 accent-blue-600" />
      <span className="min-w-0 flex-1">
        <span className="flex flex-wrap items-center gap-2 text-sm font-medium text-slate-900 dark:text-slate-100">
          {model.name}
          {model.badge && <Badge tone="blue">{model.badge}</Badge>}
        </span>
        <span className="block text-xs text-slate-600 dark:text-slate-400">{inputPriceText(model)}</span>
      </span>
    </label>
  );
}

function ModelDetails({ model }: { model: AiModel }) {
  const providerHeading = kModelGroups.find((group) => group.provider === model.provider)?.heading ?? model.provider;
  return (
    <div className={kTileClass} aria-live="polite">
      <p className="font-medium text-slate-900 dark:text-slate-100">{model.name}</p>
      <p className={kMutedText}>{model.description}</p>
      <p className="mt-2 text-sm text-slate-700 dark:text-slate-300">Provider: {providerHeading}</p>
      <p className="text-sm text-slate-700 dark:text-slate-300">Context: {contextText(model)}</p>
      <ul aria-label="Capacités" className="mt-2 flex flex-wrap gap-2">
        {abilityMarks(model).map((mark) => <li key={mark}><Badge>{mark}</Badge></li>)}
      </ul>
    </div>
  );
}
