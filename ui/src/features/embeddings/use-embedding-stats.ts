// The indexing figures of the "/embeddings" page ("embeddings.stats"): unknown until the first
// read ends; only the newest read counts. A failed read shows a toast and keeps the figures.
import { create } from "zustand";
import { invoke } from "../../bridge";
import type { EmbeddingStats } from "../../bridge/methods";
import { kRefused, reportFailure, successBody } from "./ai-reply";

export const useEmbeddingStats = create<{ stats: EmbeddingStats | null; loaded: boolean }>()(() => ({ stats: null, loaded: false }));

let lastRead = 0;

// Reads the figures again; false when the read failed.
export async function loadEmbeddingStats(): Promise<boolean> {
  const mine = ++lastRead;
  try {
    const stats = successBody(await invoke("embeddings.stats"), kRefused);
    if (mine === lastRead) useEmbeddingStats.setState({ stats, loaded: true });
    return true;
  } catch (error) {
    if (mine === lastRead) useEmbeddingStats.setState({ loaded: true });
    reportFailure("Erreur lors du chargement des statistiques", error);
    return false;
  }
}
