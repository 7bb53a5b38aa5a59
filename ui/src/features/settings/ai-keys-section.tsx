// "Clés API": the AI credits left with their warnings and the keys in use, then one tab per
// provider where the user saves or removes an own key. A key is only ever written: the page
// learns whether each one is set, never its value. The core records each change in the
// activity history; the header's credit badge is read again after it.
import { useEffect, useId, useState, type FormEvent } from "react";
import { Eye, EyeOff } from "lucide-react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { AiKeyStatus } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Tabs } from "../../components/ui/tabs";
import { failureText } from "../profile/failure-text";
import { kAnchorClass, kMutedText, kTileClass } from "../profile/section-styles";
import { refreshAiCredits } from "../shell/use-ai-credits";
import { creditLines, hostOf, kProviders, type ProviderInfo } from "./ai-providers";
import { loadFailureText } from "./settings-text";

export function AiKeysSection() {
  const [status, setStatus] = useState<AiKeyStatus | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);

  useEffect(() => {
    invoke("settings.getAiKeys").then(setStatus).catch((error) => {
      console.error("[Settings] Error loading AI keys:", error);
      setLoadError(loadFailureText(error));
    });
  }, []);

  function changed(next: AiKeyStatus) {
    setStatus(next);
    setLoadError(null);
    void refreshAiCredits();
  }

  return (
    <Card id="ai-keys" className={kAnchorClass} title="Clés API" headingLevel={3}>
      <CreditsBox status={status} loadError={loadError} />
      <h4 className="mt-6 font-semibold text-slate-900 dark:text-slate-100">Clés API Personnalisées</h4>
      <p className={"mt-1 mb-4 " + kMutedText}>
        Ajoutez vos propres clés API pour utiliser les différents modèles d'IA sans consommer de crédits Quillmark.
      </p>
      <Tabs label="Fournisseurs d'IA" items={kProviders.map((provider) => ({
        id: provider.id,
        label: provider.tab,
        badge: status?.[provider.id] ? <> <Badge tone="green">Active</Badge></> : undefined,
        content: <KeyPanel provider={provider} isSet={status?.[provider.id] ?? false} onChanged={changed} />,
      }))} />
      <p className={"mt-4 " + kMutedText}>
        Avec une clé enregistrée, les réponses de l'IA viennent de ce fournisseur sans consommer vos crédits ; la clé est
        conservée chiffrée et n'est plus jamais affichée.
      </p>
    </Card>
  );
}

function CreditsBox({ status, loadError }: { status: AiKeyStatus | null; loadError: string | null }) {
  if (loadError) return <p role="alert" className="text-sm text-red-600 dark:text-red-400">{loadError}</p>;
  if (!status) return <p role="status" className={kMutedText}>Chargement...</p>;
  const { warning, activeKeys } = creditLines(status);
  return (
    <div className={kTileClass}>
      <p className={kMutedText}>Crédits IA disponibles</p>
      <p className="text-2xl font-bold text-slate-900 dark:text-slate-100">{status.ai_credits}</p>
      {warning && <p className="mt-2 text-sm text-amber-700 dark:text-amber-400">{warning}</p>}
      {activeKeys.length > 0 && (
        <ul className="mt-2 flex flex-wrap gap-2">
          {activeKeys.map((line) => <li key={line}><Badge tone="green">{line}</Badge></li>)}
        </ul>
      )}
    </div>
  );
}

function KeyPanel({ provider, isSet, onChanged }: { provider: ProviderInfo; isSet: boolean; onChanged: (status: AiKeyStatus) => void }) {
  const [key, setKey] = useState("");
  const [visible, setVisible] = useState(false);
  const [busy, setBusy] = useState<"saving" | "removing" | null>(null);
  const inputId = useId();
  const name = provider.displayName;

  async function save(event: FormEvent) {
    event.preventDefault();
    if (busy) return;
    const typed = key.trim();
    if (!typed) return void toast.error("Veuillez entrer une clé API pour " + name);
    setBusy("saving");
    try {
      onChanged(await invoke("settings.setAiKey", { provider: provider.id, key: typed }));
      toast.success("Clé API " + name + " enregistrée avec succès.");
      setKey("");
    } catch (error) {
      console.error("[Settings] Error saving the " + provider.id + " key:", error);
      toast.error(failureText(error, "Erreur lors de l'enregistrement"));
    } finally {
      setBusy(null);
    }
  }

  async function remove() {
    setBusy("removing");
    try {
      onChanged(await invoke("settings.setAiKey", { provider: provider.id, key: null }));
      toast.success("Clé API " + name + " supprimée.");
    } catch (error) {
      console.error("[Settings] Error removing the " + provider.id + " key:", error);
      toast.error(failureText(error, "Erreur lors de la suppression"));
    } finally {
      setBusy(null);
    }
  }

  return (
    <form onSubmit={(event) => void save(event)} className="flex max-w-xl flex-col gap-3">
      <label htmlFor={inputId} className="flex items-center gap-2 text-sm font-medium text-slate-800 dark:text-slate-200">
        Clé API {name}
        {isSet && <> <Badge tone="green">Active</Badge></>}
      </label>
      <div className="flex gap-2">
        <input id={inputId} type={visible ? "text" : "password"} value={key} placeholder={provider.keyStart}
          autoComplete="off" spellCheck={false} onChange={(event) => setKey(event.target.value)}
          className="min-w-0 flex-1 rounded-md border border-slate-300 bg-white px-3 py-2 font-mono text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
        <Button variant="secondary" aria-pressed={visible} title={visible ? "Masquer la clé" : "Afficher la clé"}
          onClick={() => setVisible(!visible)}>
          {visible ? <EyeOff aria-hidden className="h-4 w-4" /> : <Eye aria-hidden className="h-4 w-4" />}
        </Button>
      </div>
      <p className={kMutedText}>
        Obtenez votre clé API sur{" "}
        <a href={provider.keyPageUrl} target="_blank" rel="noreferrer"
          className="font-medium text-blue-700 underline focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-blue-300">
          {hostOf(provider.keyPageUrl)}
        </a>
      </p>
      <div className="flex flex-wrap gap-2">
        <Button type="submit" disabled={!key.trim() || busy !== null}>{busy === "saving" ? "Enregistrement..." : "Enregistrer"}</Button>
        {isSet && <Button variant="ghostDanger" disabled={busy !== null} onClick={() => void remove()}>Supprimer la clé</Button>}
      </div>
    </form>
  );
}
