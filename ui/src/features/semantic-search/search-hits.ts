// The search answer as the dialog lists it: each hit with its kind and its text (a note's
// content, a task's description), notes and tasks together from the most similar down, the
// tags a hit shows, and the page that opens it.
import type { SemanticHit, SemanticResults } from "../../bridge/methods";

export type HitKind = "note" | "task";

export interface ListedHit {
  kind: HitKind;
  id: string;
  title: string;
  text: string;
  tags: string[];
  similarity: number;
}

export const kShownTags = 3;

function listed(kind: HitKind, hit: SemanticHit): ListedHit {
  const text = (kind === "note" ? hit.content : hit.description) ?? "";
  return { kind, id: hit.id, title: hit.title, text, tags: hit.tags ?? [], similarity: hit.similarity };
}

export function hitsOfKind(results: SemanticResults, kind: HitKind): ListedHit[] {
  const hits = kind === "note" ? results.notes : results.tasks;
  return (hits ?? []).map((hit) => listed(kind, hit));
}

// Notes and tasks together, the most similar first (ties keep notes before tasks).
export function allHits(results: SemanticResults): ListedHit[] {
  return [...hitsOfKind(results, "note"), ...hitsOfKind(results, "task")].sort((a, b) => b.similarity - a.similarity);
}

// The first tags and how many more there are.
export function shownTags(tags: string[]): { shown: string[]; more: number } {
  return { shown: tags.slice(0, kShownTags), more: Math.max(0, tags.length - kShownTags) };
}

export function hitRoute(hit: Pick<ListedHit, "kind" | "id">): string {
  return (hit.kind === "note" ? "/notes" : "/tasks") + "?id=" + encodeURIComponent(hit.id);
}
