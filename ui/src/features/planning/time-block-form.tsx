// TimeBlockForm: the dialog that creates or edits a time block (title, description, start and
// end to the minute, colour, recurrence), warns about the blocks the span overlaps without
// blocking the save, and deletes an edited block once confirmed. A block made from a task is
// linked to it. Each opening starts again from the block, or from the given slot.
import { useId, useState, type FormEvent } from "react";
import { AlertTriangle } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import { Dialog } from "../../components/ui/dialog";
import { Field, type FieldProps } from "../../components/ui/field";
import type { RecurrencePattern, TimeBlock } from "../../stores/record-types";
import { errorAttributes, FieldError } from "../tasks/form/field-error";
import { patternToRRule, rRuleToPattern } from "../tasks/form/recurrence";
import { RecurrenceSection } from "../tasks/form/recurrence-section";
import { recurrenceSave, type RecurrenceSave } from "../tasks/form/task-form-rules";
import { useAnswer } from "../tasks/form/use-answer";
import {
  conflictWarning, fromLocalInput, hasErrors, initialTimeBlockValues, timeBlockColors, timeBlockFields, validSpan,
  validateTimeBlockForm, type RecurrenceFields, type TimeBlockFormValues,
} from "./time-block-form-rules";
import { useTimeBlockStore } from "./use-time-block-store";

export interface TimeBlockFormProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  block?: TimeBlock | null;          // the block to edit; none creates one
  defaultStartTime?: Date | null;
  defaultEndTime?: Date | null;
  defaultTaskId?: string | null;     // the task a new block is linked to
  onSuccess?: () => void;
}

// The confirmation sits beside the form's dialog, not inside it, so Escape in it leaves the form open.
export function TimeBlockForm({ open, onOpenChange, block, onSuccess, ...defaults }: TimeBlockFormProps) {
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  const editing = Boolean(block);
  const close = () => {
    setConfirmingDelete(false);
    onOpenChange(false);
  };
  const finish = () => {
    close();
    onSuccess?.();
  };

  async function deleteBlock() {
    if (!block) return;
    setConfirmingDelete(false);
    try {
      await useTimeBlockStore.getState().deleteTimeBlock(block.id);
      finish();
    } catch (error) {
      toast.error("Erreur lors de la suppression du bloc de temps", { description: coreMessage(error) ?? undefined });
    }
  }

  return (
    <>
      <Dialog open={open} onClose={close}
        title={editing ? "Modifier le bloc de temps" : "Nouveau bloc de temps"}
        description={editing ? "Modifiez les détails de votre bloc de temps" : "Créez un bloc de temps pour planifier votre travail"}>
        <TimeBlockFields key={block?.id ?? "new"} block={block ?? null} {...defaults} onSaved={finish} onCancel={close}
          onAskDelete={() => setConfirmingDelete(true)} />
      </Dialog>
      <ConfirmDialog open={open && confirmingDelete} danger title="Supprimer ce bloc de temps ?" message="Cette action est irréversible."
        confirmLabel="Supprimer" onConfirm={() => void deleteBlock()} onCancel={() => setConfirmingDelete(false)} />
    </>
  );
}

interface TimeBlockFieldsProps {
  block: TimeBlock | null;
  defaultStartTime?: Date | null;
  defaultEndTime?: Date | null;
  defaultTaskId?: string | null;
  onSaved: () => void;
  onCancel: () => void;
  onAskDelete: () => void;
}

// The form itself, mounted at each opening (the dialog draws nothing while closed).
function TimeBlockFields({ block, defaultStartTime, defaultEndTime, defaultTaskId, onSaved, onCancel, onAskDelete }: TimeBlockFieldsProps) {
  const [values, setValues] = useState(() => initialTimeBlockValues(block, { start: defaultStartTime, end: defaultEndTime }));
  const [checked, setChecked] = useState(false);
  const [saving, setSaving] = useState(false);
  // undefined: no failure; null: a failure without a message of its own.
  const [saveError, setSaveError] = useState<string | null | undefined>(undefined);
  const storedPattern = useStoredPattern(block?.recurrence_rule);
  // undefined until the user changes the recurrence: the block's own pattern stands until then.
  const [chosenPattern, setChosenPattern] = useState<RecurrencePattern | null | undefined>(undefined);
  const pattern = chosenPattern === undefined ? storedPattern : chosenPattern;
  const conflicts = useConflicts(values, block?.id);
  const errors = checked ? validateTimeBlockForm(values) : {};
  const descriptionId = useId();
  const change = (changes: Partial<TimeBlockFormValues>) => setValues((current) => ({ ...current, ...changes }));

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setChecked(true);
    if (hasErrors(validateTimeBlockForm(values))) return;
    setSaving(true);
    setSaveError(undefined);
    try {
      const recurrence = await recurrenceFields(recurrenceSave(block ?? undefined, storedPattern, pattern), fromLocalInput(values.start)!);
      const link = { taskId: block ? block.task_id ?? null : defaultTaskId ?? null, isLocked: block?.is_locked ?? false };
      const fields = timeBlockFields(values, recurrence, link);
      if (block) await useTimeBlockStore.getState().updateTimeBlock(block.id, fields);
      else await useTimeBlockStore.getState().addTimeBlock(fields);
      setSaving(false);
      onSaved();
    } catch (error) {
      console.error("[TimeBlocks] Error saving the block:", error);
      setSaveError(coreMessage(error));
      setSaving(false);
    }
  }

  return (
    <form noValidate className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
      <CheckedField label="Titre *" placeholder="Deep Work Session" value={values.title} disabled={saving}
        message={errors.title} onChange={(event) => change({ title: event.target.value })} />
      <div className="flex flex-col gap-1">
        <label htmlFor={descriptionId} className={labelClass}>Description</label>
        <textarea id={descriptionId} rows={3} placeholder="Décrivez ce bloc de temps..." disabled={saving}
          value={values.description} onChange={(event) => change({ description: event.target.value })}
          {...errorAttributes(descriptionId + "-error", errors.description)} className={inputClass} />
        <FieldError id={descriptionId + "-error"} message={errors.description} />
      </div>
      <div className="grid gap-4 sm:grid-cols-2">
        <CheckedField label="Début *" type="datetime-local" value={values.start} disabled={saving}
          message={errors.start} onChange={(event) => change({ start: event.target.value })} />
        <CheckedField label="Fin *" type="datetime-local" value={values.end} min={values.start || undefined} disabled={saving}
          message={errors.end} onChange={(event) => change({ end: event.target.value })} />
      </div>
      <ColorChoice value={values.color} disabled={saving} onChange={(color) => change({ color })} />
      <RecurrenceSection pattern={pattern} disabled={saving} onChange={setChosenPattern}
        start={fromLocalInput(values.start)} />
      <ConflictNotice conflicts={conflicts} />
      {saveError !== undefined && (
        <div role="alert" className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950 dark:text-red-200">
          <p className="font-medium">Erreur lors de la sauvegarde du bloc de temps</p>
          {saveError && <p className="mt-1">{saveError}</p>}
        </div>
      )}
      <div className="flex flex-wrap justify-end gap-2">
        {block && <Button variant="ghostDanger" className="mr-auto" disabled={saving} onClick={onAskDelete}>Supprimer</Button>}
        <Button variant="secondary" disabled={saving} onClick={onCancel}>Annuler</Button>
        <Button type="submit" disabled={saving}>{saving ? "Enregistrement..." : block ? "Mettre à jour" : "Créer"}</Button>
      </div>
    </form>
  );
}

// The recurrence fields a save sends; a new or changed pattern starts its series at the block's start.
async function recurrenceFields(save: RecurrenceSave, start: Date): Promise<RecurrenceFields> {
  if (save.kind === "keep") return "keep";
  if (save.kind === "clear") return { recurrence_rule: null, recurrence_end_date: null };
  return { recurrence_rule: await patternToRRule(save.pattern, start), recurrence_end_date: save.endDate };
}

// The message the core gave with a failure, if any.
const coreMessage = (error: unknown) => (error instanceof Error && error.message ? error.message : null);

// The pattern of the block's stored rule; null without a rule, while it is read, or when the
// rule cannot be read.
const useStoredPattern = (rule: string | null | undefined) => useAnswer(rule || null, readRule);
const readRule = (rule: string) => rRuleToPattern(rule).catch(() => null);

// The other blocks the form's span overlaps, asked again whenever the span changes (the answer
// for the latest span wins); none while the span is incomplete or reversed, or when asking fails.
function useConflicts(values: TimeBlockFormValues, editedBlockId: string | undefined): TimeBlock[] {
  const span = validSpan(values);
  const key = span ? JSON.stringify([span.start, span.end, editedBlockId ?? null]) : null;
  return useAnswer(key, askConflicts) ?? noConflicts;
}

const noConflicts: TimeBlock[] = [];

const askConflicts = (key: string) => {
  const [start, end, excludeId] = JSON.parse(key) as [string, string, string | null];
  return useTimeBlockStore.getState().detectConflicts(start, end, excludeId ?? undefined).catch(() => noConflicts);
};

function ConflictNotice({ conflicts }: { conflicts: TimeBlock[] }) {
  const warning = conflictWarning(conflicts);
  if (!warning) return null;
  return (
    <div role="status" className="flex gap-3 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-100">
      <AlertTriangle aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
      <div className="flex flex-col gap-1">
        <p className="font-semibold">Conflit détecté !</p>
        <p>{warning.summary}</p>
        <ul className="list-disc pl-5">
          {warning.lines.map((line, index) => <li key={index}>{line}</li>)}
          {warning.more && <li className="list-none">{warning.more}</li>}
        </ul>
      </div>
    </div>
  );
}

// A labelled field with the message of the rule it breaks under it.
function CheckedField({ message, ...field }: FieldProps & { message?: string }) {
  const errorId = useId();
  return (
    <div className="flex flex-col gap-1">
      <Field {...field} {...errorAttributes(errorId, message)} />
      <FieldError id={errorId} message={message} />
    </div>
  );
}

function ColorChoice({ value, disabled, onChange }: { value: string; disabled: boolean; onChange: (color: string) => void }) {
  const id = useId();
  const known = timeBlockColors.some((color) => color.value === value);
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className={labelClass}>Couleur</label>
      <div className="flex items-center gap-2">
        <span aria-hidden className="h-6 w-6 shrink-0 rounded-full border border-slate-300 dark:border-slate-600" style={{ backgroundColor: value }} />
        <select id={id} value={value} disabled={disabled} aria-describedby={id + "-hint"} onChange={(event) => onChange(event.target.value)}
          className={inputClass + " flex-1"}>
          <option value="" disabled hidden>Choisir une couleur</option>
          {timeBlockColors.map((color) => <option key={color.value} value={color.value}>{color.name}</option>)}
          {/* A colour given elsewhere stays until another is chosen. */}
          {value && !known && <option value={value}>{value}</option>}
        </select>
      </div>
      <p id={id + "-hint"} className="text-xs text-slate-500 dark:text-slate-400">La couleur d'affichage dans le calendrier</p>
    </div>
  );
}

const labelClass = "text-sm font-medium text-slate-800 dark:text-slate-200";
const inputClass =
  "rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 " +
  "focus-visible:outline-blue-600 disabled:opacity-60 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";
