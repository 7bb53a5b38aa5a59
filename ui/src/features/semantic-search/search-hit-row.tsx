// One hit of the semantic search: its kind, title, text on two lines at most, up to three
// tags and "+N" for the others, its similarity in the colour of its match level and the
// level's label. The whole row is a button that opens the hit.
import { CheckSquare, FileText } from "lucide-react";
import { Badge, type BadgeTone } from "../../components/ui/badge";
import { matchLevel, similarityPercent, type MatchTone } from "./match-level";
import { shownTags, type ListedHit } from "./search-hits";

const percentColours: Record<MatchTone, string> = {
  green: "text-emerald-600 dark:text-emerald-400",
  blue: "text-blue-600 dark:text-blue-400",
  yellow: "text-amber-600 dark:text-amber-400",
  grey: "text-slate-500 dark:text-slate-400",
};

const badgeTones: Record<MatchTone, BadgeTone> = { green: "green", blue: "blue", yellow: "yellow", grey: "neutral" };

export function SearchHitRow({ hit, onChoose }: { hit: ListedHit; onChoose: (hit: ListedHit) => void }) {
  const level = matchLevel(hit.similarity);
  const { shown, more } = shownTags(hit.tags);
  const KindIcon = hit.kind === "note" ? FileText : CheckSquare;
  return (
    <button type="button" onClick={() => onChoose(hit)}
      className={
        "flex w-full items-start gap-3 rounded-md border border-slate-200 p-3 text-left hover:bg-slate-50 " +
        "focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-700 dark:hover:bg-slate-800"
      }>
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="inline-flex items-center gap-1 text-xs font-medium text-slate-500 dark:text-slate-400">
            <KindIcon aria-hidden className="h-3.5 w-3.5" />
            {hit.kind === "note" ? "Note" : "Task"}
          </span>
          <span className="truncate font-medium text-slate-900 dark:text-slate-100">{hit.title}</span>
        </div>
        {hit.text && <p className="mt-1 line-clamp-2 text-sm text-slate-600 dark:text-slate-400">{hit.text}</p>}
        {(shown.length > 0 || more > 0) && (
          <div className="mt-2 flex flex-wrap gap-1">
            {shown.map((tag) => <Badge key={tag}>{tag}</Badge>)}
            {more > 0 && <Badge>+{more}</Badge>}
          </div>
        )}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1">
        <span className={"text-lg font-semibold " + percentColours[level.tone]}>{similarityPercent(hit.similarity)}</span>
        <Badge tone={badgeTones[level.tone]}>{level.label}</Badge>
      </div>
    </button>
  );
}
