// What the "/embeddings" page does: reads the indexing figures, queues every item, processes
// a batch of the queue and runs "Tout générer", each with its toasts. One action runs at a
// time; a non-2xx answer counts as a failure. Leaving the page cancels "Tout générer".
import { useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { EmbeddingStats } from "../../bridge/methods";
import { kRefused, reportFailure, successBody } from "./ai-reply";
import { generateAll, pause, type ProcessRound } from "./generate-all";
import { loadEmbeddingStats, useEmbeddingStats } from "./use-embedding-stats";

export type AdminAction = "queue" | "process" | "all";

export function useEmbeddingAdmin() {
  const { stats, loaded } = useEmbeddingStats();
  const [running, setRunning] = useState<AdminAction | null>(null);
  const busy = useRef(false);
  const leaving = useRef(new AbortController());

  useEffect(() => {
    const controller = new AbortController();
    leaving.current = controller;
    void loadEmbeddingStats();
    return () => controller.abort();
  }, []);

  const queueAll = async (): Promise<boolean> => {
    try {
      const { queued } = successBody(await invoke("embeddings.queueAll"), kRefused);
      toast.success(queued + " éléments ajoutés à la file d'attente");
    } catch (error) {
      reportFailure("Erreur lors de l'ajout à la file d'attente", error);
      return false;
    }
    await loadEmbeddingStats();
    return true;
  };

  const processOnce = async (): Promise<ProcessRound | null> => {
    try {
      return successBody(await invoke("embeddings.process"), kRefused);
    } catch (error) {
      reportFailure("Erreur lors du traitement de la file d'attente", error);
      return null;
    }
  };

  const processBatch = async () => {
    const round = await processOnce();
    if (!round) return;
    if (round.processed > 0) toast.success(round.processed + " embeddings générés avec succès");
    if (round.failed > 0) toast.error(round.failed + " embeddings ont échoué");
    if (round.processed === 0 && round.failed === 0) toast("Aucun embedding en attente");
    await loadEmbeddingStats();
  };

  const generateEverything = async () => {
    const end = await generateAll({ queueAll, processOnce, reload: loadEmbeddingStats, wait: pause }, leaving.current.signal);
    if (end.kind !== "finished") return;
    if (end.failed > 0) toast.error(end.failed + " embeddings ont échoué");
    toast.success("Tous les embeddings ont été générés !");
  };

  // Runs one action at a time; `running` names it until it ends.
  const runAlone = (action: AdminAction, body: () => Promise<unknown>) => async () => {
    if (busy.current) return;
    busy.current = true;
    setRunning(action);
    try {
      await body();
    } finally {
      busy.current = false;
      setRunning(null);
    }
  };

  return {
    stats, loaded, running,
    reload: () => void loadEmbeddingStats(),
    queueAll: runAlone("queue", queueAll),
    processBatch: runAlone("process", processBatch),
    generateEverything: runAlone("all", generateEverything),
  };
}

// The enabled state of the page's buttons.
export function actionRules(stats: EmbeddingStats | null, running: AdminAction | null) {
  const busy = running !== null;
  const missing = (stats?.notesWithoutEmbeddings ?? 0) + (stats?.tasksWithoutEmbeddings ?? 0);
  return {
    canQueue: !busy,
    canProcess: !busy && (stats?.pendingQueue ?? 0) > 0,
    canGenerateAll: !busy && missing > 0,
  };
}
