// The search dialog's state and requests: the count of items still being indexed (asked again
// each time the dialog opens; 0 until known, failures ignored), the query and its options, and
// the search itself. A failed search shows a toast and keeps the previous results.
import { useEffect, useState } from "react";
import { toast } from "sonner";
import { errorMessage, invoke } from "../../bridge";
import type { SearchScope, SemanticResults } from "../../bridge/methods";
import { isSuccess, successBody } from "../embeddings/ai-reply";
import { refreshAiCredits } from "../shell/use-ai-credits";
import { kDefaultThreshold } from "./match-level";

export const kMatchCount = 20;

function usePendingCount(open: boolean): number {
  const [pending, setPending] = useState(0);
  useEffect(() => {
    if (!open) return;
    let live = true;
    invoke("embeddings.pending")
      .then((reply) => {
        const body = reply.body as { pending?: unknown } | null;
        if (live && isSuccess(reply.status) && typeof body?.pending === "number") setPending(body.pending);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [open]);
  return pending;
}

export function useSemanticSearch(open: boolean) {
  const pending = usePendingCount(open);
  const [query, setQuery] = useState("");
  const [scope, setScope] = useState<SearchScope>("both");
  const [threshold, setThreshold] = useState(kDefaultThreshold);
  const [searching, setSearching] = useState(false);
  const [results, setResults] = useState<SemanticResults | null>(null);
  const canSearch = query.trim() !== "" && !searching;

  const search = async () => {
    if (!canSearch) return;
    setSearching(true);
    try {
      const reply = await invoke("search.semantic", {
        query: query.trim(), resourceType: scope, matchThreshold: threshold, matchCount: kMatchCount,
      });
      setResults(successBody(reply, "Search failed"));
      void refreshAiCredits();
    } catch (error) {
      console.error("[Search] Semantic search failed:", error);
      toast.error("La recherche a échoué", { description: errorMessage(error) });
    } finally {
      setSearching(false);
    }
  };

  return { pending, query, setQuery, scope, setScope, threshold, setThreshold, searching, canSearch, results, search };
}
