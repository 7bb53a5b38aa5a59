// The "Récurrence" part of the task form: the pattern's French description with "Modifier" and
// a remove button, or "Ajouter une récurrence"; both open RecurrenceDialog, whose result
// replaces the pattern.
import { useState } from "react";
import { Repeat, X } from "lucide-react";
import { Button } from "../../../components/ui/button";
import type { RecurrencePattern } from "../../../stores/record-types";
import { useRecurrenceDescription } from "./recurrence";
import { RecurrenceDialog } from "./recurrence-dialog";

export interface RecurrenceSectionProps {
  pattern: RecurrencePattern | null;
  disabled: boolean;
  onChange: (pattern: RecurrencePattern | null) => void;
  start?: Date | null;   // the series' first day, the earliest possible end; default: now
}

export function RecurrenceSection({ pattern, disabled, onChange, start }: RecurrenceSectionProps) {
  const [dialogOpen, setDialogOpen] = useState(false);
  const description = useRecurrenceDescription(pattern);

  return (
    <div className="flex flex-col gap-2">
      <span className="text-sm font-medium text-slate-800 dark:text-slate-200">Récurrence</span>
      {pattern ? (
        <div className="flex flex-wrap items-center gap-2 rounded-md border border-slate-200 px-3 py-2 dark:border-slate-700">
          <Repeat aria-hidden className="h-4 w-4 shrink-0 text-slate-500 dark:text-slate-400" />
          <span className="flex-1 text-sm text-slate-800 dark:text-slate-200">{description ?? "…"}</span>
          <Button variant="ghost" disabled={disabled} onClick={() => setDialogOpen(true)}>Modifier</Button>
          <Button variant="ghostDanger" disabled={disabled} title="Supprimer la récurrence" aria-label="Supprimer la récurrence"
            onClick={() => onChange(null)}>
            <X aria-hidden className="h-4 w-4" />
          </Button>
        </div>
      ) : (
        <Button variant="secondary" className="self-start" disabled={disabled} onClick={() => setDialogOpen(true)}>
          <Repeat aria-hidden className="h-4 w-4" />
          Ajouter une récurrence
        </Button>
      )}
      <RecurrenceDialog open={dialogOpen} onOpenChange={setDialogOpen} initialPattern={pattern} onSave={onChange}
        earliestEndDate={start ?? undefined} />
    </div>
  );
}
