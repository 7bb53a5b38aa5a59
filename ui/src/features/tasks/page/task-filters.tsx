// The filter controls of the tasks page above the list: priority and sort selectors, the "Du"
// and "Au" day pickers (neither can pass the other) and the range shortcuts. The search field
// and the status tabs are the page's. The filters belong to the page.
import type { ReactNode } from "react";
import { Button } from "../../../components/ui/button";
import { DateTimePicker } from "../form";
import { hasRange, noRange, shortcutRange, type DayRange, type PriorityFilter, type RangeShortcut, type TaskFilters, type TaskSort } from "./task-list";

const selectClass =
  "rounded-md border border-slate-300 bg-white px-2 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 " +
  "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";

const shortcuts: { id: RangeShortcut; label: string }[] = [
  { id: "today", label: "Aujourd'hui" },
  { id: "week", label: "Cette semaine" },
  { id: "month", label: "Ce mois" },
];

export interface TaskFilterBarProps {
  filters: TaskFilters;
  onChange: (changes: Partial<TaskFilters>) => void;
}

function Select<V extends string>({ label, value, options, onChange }: {
  label: string; value: V; options: [V, string][]; onChange: (value: V) => void;
}) {
  return (
    <label className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
      <span aria-hidden>{label}</span>
      <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value as V)} className={selectClass}>
        {options.map(([option, text]) => <option key={option} value={option}>{text}</option>)}
      </select>
    </label>
  );
}

export function TaskFilterBar({ filters, onChange }: TaskFilterBarProps) {
  const setRange = (range: DayRange) => onChange({ range });
  const { from, to } = filters.range;
  return (
    <div className="flex flex-col gap-3">
      <Row>
        <Select<PriorityFilter> label="Priorité" value={filters.priority} onChange={(priority) => onChange({ priority })}
          options={[["all", "Toutes priorités"], ["high", "Haute"], ["medium", "Moyenne"], ["low", "Basse"]]} />
        <Select<TaskSort> label="Trier par" value={filters.sort} onChange={(sort) => onChange({ sort })}
          options={[["date", "Date (récent)"], ["priority", "Priorité"], ["status", "Statut"]]} />
      </Row>
      <Row>
        <DateTimePicker label="Du" value={from} latest={to ?? undefined} onChange={(day) => setRange({ from: day, to })} />
        <DateTimePicker label="Au" value={to} earliest={from ?? undefined} onChange={(day) => setRange({ from, to: day })} />
        <div className="flex flex-wrap gap-2 self-end">
          {shortcuts.map(({ id, label }) => (
            <Button key={id} variant="secondary" onClick={() => setRange(shortcutRange(id, new Date()))}>{label}</Button>
          ))}
          {hasRange(filters.range) && <Button variant="ghost" onClick={() => setRange(noRange)}>Effacer</Button>}
        </div>
      </Row>
    </div>
  );
}

function Row({ children }: { children: ReactNode }) {
  return <div className="flex flex-wrap items-end gap-3">{children}</div>;
}
