// The filter bar above the kanban columns: the search field with its clear button, the
// "Filtres" panel (priorities, AI tasks, overdue, tag words) whose button counts the active
// filters, and "Effacer" while any filter is active. The filters belong to the board view.
import { Filter, Search, X } from "lucide-react";
import type { ReactNode } from "react";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Menu } from "../../../components/ui/menu";
import type { TaskPriority } from "../../../stores/record-types";
import { activeFilterCount, nextAiFilter, noKanbanFilters, toggledValue, type KanbanFilters } from "./kanban-filters";
import { PriorityFlag } from "./priority-flag";

const priorities: { id: TaskPriority; label: string }[] = [
  { id: "low", label: "Basse" },
  { id: "medium", label: "Moyenne" },
  { id: "high", label: "Haute" },
];

export interface KanbanFilterBarProps {
  filters: KanbanFilters;
  tagWords: string[];
  onChange: (filters: KanbanFilters) => void;
}

export function KanbanFilterBar({ filters, tagWords, onChange }: KanbanFilterBarProps) {
  const count = activeFilterCount(filters);
  const change = (changes: Partial<KanbanFilters>) => onChange({ ...filters, ...changes });
  const reset = () => onChange(noKanbanFilters);

  return (
    <div className="flex flex-wrap items-center gap-2">
      <div className="relative min-w-56 flex-1 sm:max-w-sm">
        <Search aria-hidden className="absolute top-2.5 left-3 h-4 w-4 text-slate-400 dark:text-slate-500" />
        <input type="search" aria-label="Rechercher des tâches" placeholder="Rechercher des tâches..."
          value={filters.search} onChange={(event) => change({ search: event.target.value })}
          className="w-full rounded-md border border-slate-300 bg-white py-2 pr-9 pl-9 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
        {filters.search && (
          <button type="button" aria-label="Vider la recherche" title="Vider la recherche" onClick={() => change({ search: "" })}
            className="absolute top-1.5 right-1.5 rounded p-1 text-slate-500 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-400 dark:hover:bg-slate-800">
            <X aria-hidden className="h-4 w-4" />
          </button>
        )}
      </div>
      <Menu kind="panel" label="Filtres" className="w-64"
        button={<><Filter aria-hidden className="h-4 w-4" />Filtres{count > 0 && <Badge tone="blue">{count}</Badge>}</>}
        buttonClassName="border border-slate-300 bg-white text-slate-900 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:hover:bg-slate-800">
        <div className="flex items-center justify-between px-2 py-1.5">
          <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">Filtres</h3>
          {count > 0 && <Button variant="ghost" className="px-2 py-1 text-xs" onClick={reset}>Réinitialiser</Button>}
        </div>
        <Section title="Priorité">
          {priorities.map(({ id, label }) => (
            <Box key={id} label={label} mark={<PriorityFlag priority={id} decorative />} checked={filters.priorities.includes(id)}
              onToggle={() => change({ priorities: toggledValue(filters.priorities, id) })} />
          ))}
        </Section>
        <Section title="Tâches IA">
          <Box label="Générées par IA uniquement" checked={filters.ai === true} onToggle={() => change({ ai: nextAiFilter(filters.ai) })} />
          {filters.ai === false && <p className="px-2 pb-1 text-xs text-slate-500 dark:text-slate-400">Tâches non générées par IA uniquement</p>}
        </Section>
        <Section title="Date d'échéance">
          <Box label="En retard uniquement" checked={filters.overdue} onToggle={() => change({ overdue: !filters.overdue })} />
        </Section>
        {tagWords.length > 0 && (
          <Section title="Tags">
            <div className="max-h-48 overflow-y-auto">
              {tagWords.map((tag) => (
                <Box key={tag} label={"#" + tag} checked={filters.tags.includes(tag)}
                  onToggle={() => change({ tags: toggledValue(filters.tags, tag) })} />
              ))}
            </div>
          </Section>
        )}
      </Menu>
      {count > 0 && <Button variant="ghost" onClick={reset}><X aria-hidden className="h-4 w-4" />Effacer</Button>}
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div role="group" aria-label={title} className="border-t border-slate-200 py-1 dark:border-slate-700">
      <p aria-hidden className="px-2 pt-1.5 pb-1 text-xs font-semibold text-slate-500 dark:text-slate-400">{title}</p>
      {children}
    </div>
  );
}

function Box({ label, mark, checked, onToggle }: { label: string; mark?: ReactNode; checked: boolean; onToggle: () => void }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800">
      <input type="checkbox" checked={checked} onChange={onToggle} className="h-4 w-4 accent-blue-600" />
      {mark}
      {label}
    </label>
  );
}
