// One template on the templates page: its colour stripe and icon, name, category, complexity,
// description, duration, uses, favourites, first three tags, the "Officiel" and "Community"
// badges and "Utiliser ce template" in its colour. Its menu favours, duplicates and exports it,
// and, for a template the user may change, edits and deletes it.
import { Clock, Copy, Download, EllipsisVertical, Pencil, Star, StarOff, Trash2, TrendingUp } from "lucide-react";
import { Badge } from "../../components/ui/badge";
import { Menu, MenuItem } from "../../components/ui/menu";
import type { ProjectTemplate } from "../../stores/record-types";
import { categoryLabel, complexityChoice } from "./template-choices";
import { TemplateIcon } from "./template-icon";
import { duplicateTemplate, exportTemplate, toggleTemplateFavorite } from "./use-template-actions";

export interface TemplateCardProps {
  template: ProjectTemplate;
  favorite: boolean;
  editable: boolean;
  onUse: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

const shownTagCount = 3;

export function TemplateCard({ template, favorite, editable, onUse, onEdit, onDelete }: TemplateCardProps) {
  const complexity = complexityChoice(template.complexity_estimate);
  const tags = template.tags ?? [];
  return (
    <article aria-label={template.name}
      className="flex min-w-0 flex-col overflow-hidden rounded-lg border border-slate-200 bg-white shadow-sm dark:border-slate-700 dark:bg-slate-900">
      <div aria-hidden className="h-1.5" style={{ backgroundColor: template.color }} />
      <div className="flex flex-1 flex-col gap-3 p-4">
        <div className="flex items-start gap-3">
          <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg text-white" style={{ backgroundColor: template.color }}>
            <TemplateIcon name={template.icon} />
          </span>
          <div className="min-w-0 flex-1">
            <h3 className="truncate font-semibold text-slate-900 dark:text-slate-100" title={template.name}>{template.name}</h3>
            <p className="text-xs text-slate-500 dark:text-slate-400">{categoryLabel(template.category)}</p>
          </div>
          <Menu label={"Actions du template " + template.name} buttonLabel={"Actions du template " + template.name} align="end"
            button={<EllipsisVertical aria-hidden className="h-4 w-4" />}
            buttonClassName="text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800">
            <MenuItem onSelect={() => void toggleTemplateFavorite(template)}>
              {favorite ? <StarOff aria-hidden className="h-4 w-4" /> : <Star aria-hidden className="h-4 w-4" />}
              {favorite ? "Retirer des favoris" : "Ajouter aux favoris"}
            </MenuItem>
            <MenuItem onSelect={() => void duplicateTemplate(template)}><Copy aria-hidden className="h-4 w-4" />Dupliquer</MenuItem>
            <MenuItem onSelect={() => void exportTemplate(template)}><Download aria-hidden className="h-4 w-4" />Exporter</MenuItem>
            {editable && (
              <>
                <MenuItem onSelect={onEdit}><Pencil aria-hidden className="h-4 w-4" />Modifier</MenuItem>
                <MenuItem tone="danger" onSelect={onDelete}><Trash2 aria-hidden className="h-4 w-4" />Supprimer</MenuItem>
              </>
            )}
          </Menu>
        </div>
        <div className="flex flex-wrap gap-1.5">
          <Badge tone={complexity.tone}>{complexity.label}</Badge>
          {template.is_predefined && <Badge tone="blue">Officiel</Badge>}
          {template.is_community && <Badge>Community</Badge>}
        </div>
        {template.description && <p className="line-clamp-3 text-sm text-slate-600 dark:text-slate-400">{template.description}</p>}
        <TemplateFigures template={template} />
        {tags.length > 0 && (
          <div className="flex flex-wrap gap-1.5">
            {tags.slice(0, shownTagCount).map((tag) => <Badge key={tag}>{tag}</Badge>)}
            {tags.length > shownTagCount && <Badge>+{tags.length - shownTagCount}</Badge>}
          </div>
        )}
        <button type="button" onClick={onUse} style={{ backgroundColor: template.color }}
          className="mt-auto rounded-md px-3 py-2 text-sm font-medium text-white hover:opacity-90 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600">
          Utiliser ce template
        </button>
      </div>
    </article>
  );
}

function TemplateFigures({ template }: { template: ProjectTemplate }) {
  return (
    <div className="flex flex-wrap items-center gap-4 text-xs text-slate-600 dark:text-slate-400">
      {template.duration_estimate != null && (
        <span className="inline-flex items-center gap-1" title="Durée estimée">
          <Clock aria-hidden className="h-3.5 w-3.5" />{template.duration_estimate}j
        </span>
      )}
      <span className="inline-flex items-center gap-1" title="Utilisations">
        <TrendingUp aria-hidden className="h-3.5 w-3.5" />{template.usage_count ?? 0}
      </span>
      {(template.favorite_count ?? 0) > 0 && (
        <span className="inline-flex items-center gap-1" title="Favoris">
          <Star aria-hidden className="h-3.5 w-3.5" />{template.favorite_count}
        </span>
      )}
    </div>
  );
}
