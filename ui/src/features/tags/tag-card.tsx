// One tag on the tag page: its badge, the favourite, edit and delete buttons, its description,
// how often it is used and the day it was created.
import { Pencil, Star, Trash2 } from "lucide-react";
import { Button } from "../../components/ui/button";
import type { Tag } from "../../stores/record-types";
import { TagBadge } from "./tag-badge";

export interface TagCardProps {
  tag: Tag;
  onToggleFavorite: (tag: Tag) => void;
  onEdit: (tag: Tag) => void;
  onDelete: (tag: Tag) => void;
}

export function TagCard({ tag, onToggleFavorite, onEdit, onDelete }: TagCardProps) {
  const favoriteLabel = tag.is_favorite ? "Remove from favorites" : "Add to favorites";
  return (
    <article aria-label={tag.name}
      className="flex flex-col gap-3 rounded-lg border border-slate-200 bg-white p-4 shadow-sm dark:border-slate-700 dark:bg-slate-900">
      <div className="flex items-start justify-between gap-2">
        <span className="min-w-0"><TagBadge tag={tag} size="md" showIcon /></span>
        <div className="flex shrink-0 gap-1">
          <Button variant="ghost" className="px-2" title={favoriteLabel} aria-pressed={tag.is_favorite} onClick={() => onToggleFavorite(tag)}>
            <Star aria-hidden className={"h-4 w-4 " + (tag.is_favorite ? "fill-amber-400 text-amber-400" : "")} />
          </Button>
          <Button variant="ghost" className="px-2" title="Edit tag" onClick={() => onEdit(tag)}>
            <Pencil aria-hidden className="h-4 w-4" />
          </Button>
          <Button variant="ghostDanger" className="px-2" title="Delete tag" onClick={() => onDelete(tag)}>
            <Trash2 aria-hidden className="h-4 w-4" />
          </Button>
        </div>
      </div>
      {tag.description && <p className="text-sm text-slate-600 dark:text-slate-400">{tag.description}</p>}
      <div className="flex items-center justify-between text-xs text-slate-500 dark:text-slate-400">
        <span>{"Used " + (tag.usage_count ?? 0) + " times"}</span>
        {tag.created_at && <span>{new Date(tag.created_at).toLocaleDateString()}</span>}
      </div>
    </article>
  );
}
