// SemanticSearchDialog: searches notes and tasks by meaning. The title carries the count of
// items still being indexed; the query, where to search and the similarity threshold sit
// above the results, which are listed in the tabs "All", "Notes" and "Tasks". Choosing a hit
// closes the dialog and opens it on its page.
import { Loader2, Search, Sparkles } from "lucide-react";
import type { ReactNode } from "react";
import { useNavigate } from "react-router";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Tabs } from "../../components/ui/tabs";
import type { SearchScope, SemanticResults } from "../../bridge/methods";
import { similarityThresholds } from "./match-level";
import { SearchHitRow } from "./search-hit-row";
import { allHits, hitRoute, hitsOfKind, type ListedHit } from "./search-hits";
import { useSemanticSearch } from "./use-semantic-search";

export interface SemanticSearchDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

const scopes: [SearchScope, string][] = [["both", "Both"], ["note", "Notes"], ["task", "Tasks"]];

const selectClass =
  "rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 " +
  "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";

function LabelledSelect({ label, children, value, onChange }: {
  label: string; children: ReactNode; value: string; onChange: (value: string) => void;
}) {
  return (
    <label className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
      {label}
      <select value={value} onChange={(event) => onChange(event.target.value)} className={selectClass}>{children}</select>
    </label>
  );
}

export function SemanticSearchDialog({ open, onOpenChange }: SemanticSearchDialogProps) {
  const navigate = useNavigate();
  const state = useSemanticSearch(open);
  const choose = (hit: ListedHit) => {
    onOpenChange(false);
    void navigate(hitRoute(hit));
  };

  return (
    <Dialog open={open} onClose={() => onOpenChange(false)} title="AI Semantic Search" wide>
      {state.pending > 0 && (
        <div className="absolute top-6 right-6">
          <Badge tone="blue">{state.pending} embeddings en génération...</Badge>
        </div>
      )}
      <div className="flex flex-col gap-3">
        <div className="flex gap-2">
          <input type="search" aria-label="Texte recherché" value={state.query}
            placeholder="Describe what you're looking for... (e.g., 'project deadlines next week')"
            onChange={(event) => state.setQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !event.shiftKey && !event.nativeEvent.isComposing) {
                event.preventDefault();
                void state.search();
              }
            }}
            className={
              "min-w-0 flex-1 rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 " +
              "focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100"
            } />
          <Button onClick={() => void state.search()} disabled={!state.canSearch}>
            {state.searching ? <Loader2 aria-hidden className="h-4 w-4 animate-spin" /> : <Search aria-hidden className="h-4 w-4" />}
            Search
          </Button>
        </div>
        <div className="flex flex-wrap gap-4">
          <LabelledSelect label="Search in:" value={state.scope} onChange={(value) => state.setScope(value as SearchScope)}>
            {scopes.map(([scope, label]) => <option key={scope} value={scope}>{label}</option>)}
          </LabelledSelect>
          <LabelledSelect label="Similarity:" value={String(state.threshold)} onChange={(value) => state.setThreshold(Number(value))}>
            {similarityThresholds.map(({ value, label }) => <option key={value} value={String(value)}>{label}</option>)}
          </LabelledSelect>
        </div>
      </div>
      <div className="mt-4 max-h-[55vh] overflow-y-auto">
        {state.results ? <SearchResults results={state.results} onChoose={choose} /> : <BeforeSearch pending={state.pending} />}
      </div>
    </Dialog>
  );
}

function BeforeSearch({ pending }: { pending: number }) {
  return (
    <div className="flex flex-col items-center gap-2 py-10 text-center">
      <Sparkles aria-hidden className="h-10 w-10 text-slate-400" />
      <h3 className="font-semibold text-slate-900 dark:text-slate-100">Recherche Sémantique IA</h3>
      <p className="text-sm text-slate-600 dark:text-slate-400">Recherchez par signification, pas seulement par mots-clés.</p>
      {pending > 0 && (
        <p className="text-sm text-blue-700 dark:text-blue-300">{pending} éléments en cours d'indexation. Réessayez dans un instant.</p>
      )}
    </div>
  );
}

function HitList({ hits, empty, onChoose }: { hits: ListedHit[]; empty: string; onChoose: (hit: ListedHit) => void }) {
  if (hits.length === 0) return <p className="py-6 text-center text-sm text-slate-500 dark:text-slate-400">{empty}</p>;
  return (
    <ul className="flex flex-col gap-2">
      {hits.map((hit) => <li key={hit.kind + hit.id}><SearchHitRow hit={hit} onChoose={onChoose} /></li>)}
    </ul>
  );
}

function SearchResults({ results, onChoose }: { results: SemanticResults; onChoose: (hit: ListedHit) => void }) {
  const all = allHits(results);
  const notes = hitsOfKind(results, "note");
  const tasks = hitsOfKind(results, "task");
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2 text-sm text-slate-600 dark:text-slate-400">
        <span>Found <strong className="text-slate-900 dark:text-slate-100">{results.totalResults}</strong> results</span>
        {results.cached && <Badge tone="green">Cached</Badge>}
        <span className="ml-auto">{results.tokensUsed} tokens used</span>
      </div>
      <Tabs label="Résultats" items={[
        { id: "all", label: `All (${all.length})`, content: <HitList hits={all} empty="No results found" onChoose={onChoose} /> },
        { id: "notes", label: `Notes (${notes.length})`, content: <HitList hits={notes} empty="No notes found" onChoose={onChoose} /> },
        { id: "tasks", label: `Tasks (${tasks.length})`, content: <HitList hits={tasks} empty="No tasks found" onChoose={onChoose} /> },
      ]} />
    </div>
  );
}
