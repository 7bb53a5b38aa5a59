// RecurrenceDialog: edits how a task or time block repeats (frequency, interval, weekdays or
// day of the month, how the series ends) with a live French description, and hands the
// pattern (or none) to its caller. The fields start again from the initial pattern each time
// the dialog opens and whenever a new initial pattern arrives.
import { useId, useState, type HTMLAttributes, type ReactNode, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";
import { Tooltip } from "../../../components/ui/tooltip";
import type { RecurrenceFrequency, RecurrencePattern } from "../../../stores/record-types";
import { DateTimePicker } from "./date-time-picker";
import { useRecurrenceDescription } from "./recurrence";
import {
  draftFromPattern, firstEndDay, frequencyLabels, intervalUnits, missingWeekdays, numberInRange, patternFromDraft,
  toggleWeekday, weekdayNames, weekdayShortNames, type RecurrenceDraft, type RecurrenceEnd,
} from "./recurrence-draft";

export interface RecurrenceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSave: (pattern: RecurrencePattern | null) => void;
  initialPattern?: RecurrencePattern | null;
  earliestEndDate?: Date;        // default: the moment the dialog opens
}

export function RecurrenceDialog({ open, onOpenChange, onSave, initialPattern, earliestEndDate }: RecurrenceDialogProps) {
  const close = () => onOpenChange(false);
  // Drawn at the end of the page, outside any form around its caller (Enter in its fields
  // must not submit that form), and a cancel of this dialog does not reach a dialog around it.
  return createPortal(
    <div {...stopCancel}>
      <Dialog open={open} title="Récurrence" description="Configurer la répétition de cet événement" onClose={close}>
        <RecurrenceFields key={JSON.stringify(initialPattern ?? null)} initialPattern={initialPattern ?? null}
          earliestEndDate={earliestEndDate} onClose={close} onSave={(pattern) => {
            onSave(pattern);
            close();
          }} />
      </Dialog>
    </div>,
    document.body,
  );
}

// React hands a dialog's cancel (Escape) on to the dialogs around it in the component tree, which
// would close the caller's dialog too; the wrapper stops it. (Typed loosely: React knows the
// event but declares it on dialog elements only.)
const stopCancel = { onCancel: (event: SyntheticEvent) => event.stopPropagation() } as HTMLAttributes<HTMLDivElement>;

interface RecurrenceFieldsProps {
  initialPattern: RecurrencePattern | null;
  earliestEndDate?: Date;
  onSave: (pattern: RecurrencePattern | null) => void;
  onClose: () => void;
}

function RecurrenceFields({ initialPattern, earliestEndDate, onSave, onClose }: RecurrenceFieldsProps) {
  const [openedAt] = useState(() => new Date());
  const [draft, setDraft] = useState(() => draftFromPattern(initialPattern, openedAt));
  const change = (changes: Partial<RecurrenceDraft>) => setDraft({ ...draft, ...changes });
  const pattern = patternFromDraft(draft);

  return (
    <div className="flex flex-col gap-4">
      <label className="flex items-center gap-2 text-sm font-medium text-slate-900 dark:text-slate-100">
        <input type="checkbox" checked={draft.repeat} onChange={(event) => change({ repeat: event.target.checked })}
          className="h-4 w-4 rounded border-slate-300 dark:border-slate-600" />
        Répéter cet événement
      </label>
      {draft.repeat && (
        <RepeatFields draft={draft} change={change} firstEndDay={firstEndDay(earliestEndDate ?? openedAt)} />
      )}
      <Preview pattern={pattern} />
      <div className="flex flex-wrap justify-end gap-2">
        {draft.repeat && initialPattern && (
          <Button variant="ghostDanger" className="mr-auto" onClick={() => onSave(null)}>Supprimer la récurrence</Button>
        )}
        <Button variant="secondary" onClick={onClose}>Annuler</Button>
        <Button disabled={missingWeekdays(draft)} onClick={() => onSave(pattern)}>Enregistrer</Button>
      </div>
    </div>
  );
}

interface RepeatFieldsProps {
  draft: RecurrenceDraft;
  change: (changes: Partial<RecurrenceDraft>) => void;
  firstEndDay: Date;
}

function RepeatFields({ draft, change, firstEndDay }: RepeatFieldsProps) {
  const frequencyId = useId();
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <label htmlFor={frequencyId} className={labelClass}>Fréquence</label>
        <select id={frequencyId} value={draft.frequency} className={inputClass}
          onChange={(event) => change({ frequency: event.target.value as RecurrenceFrequency })}>
          {(Object.keys(frequencyLabels) as RecurrenceFrequency[]).map((frequency) => (
            <option key={frequency} value={frequency}>{frequencyLabels[frequency]}</option>
          ))}
        </select>
      </div>
      <NumberField label="Répéter tous les" unit={intervalUnits[draft.frequency]} value={draft.interval} max={99}
        onChange={(interval) => change({ interval })} />
      {draft.frequency === "weekly" && (
        <WeekdayToggles weekdays={draft.weekdays} onChange={(weekdays) => change({ weekdays })} />
      )}
      {draft.frequency === "monthly" && (
        <NumberField label="Jour du mois" value={draft.monthday} max={31} onChange={(monthday) => change({ monthday })} />
      )}
      <EndChoice draft={draft} change={change} firstEndDay={firstEndDay} />
    </div>
  );
}

function NumberField({ label, unit, value, max, onChange }: { label: string; unit?: string; value: number; max: number; onChange: (value: number) => void }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className={labelClass}>{label}</label>
      <div className="flex items-center gap-2">
        <input id={id} type="number" min={1} max={max} value={value} className={inputClass + " w-24"}
          onChange={(event) => onChange(numberInRange(event.target.value, 1, max))} />
        {unit && <span className="text-sm text-slate-600 dark:text-slate-400">{unit}</span>}
      </div>
    </div>
  );
}

function WeekdayToggles({ weekdays, onChange }: { weekdays: number[]; onChange: (weekdays: number[]) => void }) {
  const labelId = useId();
  return (
    <div className="flex flex-col gap-2">
      <span id={labelId} className={labelClass}>Jours de la semaine</span>
      <div role="group" aria-labelledby={labelId} className="flex flex-wrap gap-1.5">
        {weekdayShortNames.map((name, day) => {
          const chosen = weekdays.includes(day);
          return (
            <Tooltip key={day} content={weekdayNames[day]}>
              {(describedBy) => (
                <button type="button" aria-pressed={chosen} {...describedBy} onClick={() => onChange(toggleWeekday(weekdays, day))}
                  className={
                    "h-10 w-10 rounded-full text-xs font-medium focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
                    (chosen
                      ? "bg-slate-900 text-white dark:bg-slate-100 dark:text-slate-900"
                      : "border border-slate-300 text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-300 dark:hover:bg-slate-800")
                  }>
                  {name}
                </button>
              )}
            </Tooltip>
          );
        })}
      </div>
      {weekdays.length === 0 && <p className="text-sm text-red-600 dark:text-red-400">Sélectionnez au moins un jour</p>}
    </div>
  );
}

const endChoices: [RecurrenceEnd, string][] = [
  ["never", "Jamais"],
  ["count", "Après un nombre d'occurrences"],
  ["until", "À une date précise"],
];

function EndChoice({ draft, change, firstEndDay }: RepeatFieldsProps) {
  const name = useId();
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className={labelClass + " mb-1"}>Fin de la récurrence</legend>
      {endChoices.map(([end, label]) => (
        <label key={end} className="flex items-center gap-2 text-sm text-slate-800 dark:text-slate-200">
          <input type="radio" name={name} checked={draft.end === end} onChange={() => change({ end })}
            className="h-4 w-4 border-slate-300 dark:border-slate-600" />
          {label}
        </label>
      ))}
      {draft.end === "count" && (
        <NumberField label="Nombre d'occurrences" value={draft.count} max={999} onChange={(count) => change({ count })} />
      )}
      {draft.end === "until" && (
        <DateTimePicker label="Date de fin" value={draft.until} earliest={firstEndDay} onChange={(until) => change({ until })} />
      )}
    </fieldset>
  );
}

function Preview({ pattern }: { pattern: RecurrencePattern | null }) {
  const description = useRecurrenceDescription(pattern);
  let text: ReactNode = "Aucune récurrence";
  if (pattern) text = description ?? "…";
  return (
    <div role="status" className="rounded-md bg-slate-100 p-3 text-sm text-slate-800 dark:bg-slate-800 dark:text-slate-200">
      <span className="font-medium">Aperçu:</span> {text}
    </div>
  );
}

const labelClass = "text-sm font-medium text-slate-800 dark:text-slate-200";
const inputClass =
  "rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 " +
  "focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";
