// The "Planification" part of the task form: the due day, the "Time blocking" switch and, while
// it is on, the slot's start and end and "Toute la journée". Picking a start without an end
// proposes an hour-long slot; ticking "Toute la journée" stretches the slot to whole days.
import { useId } from "react";
import { Switch } from "../../../components/ui/switch";
import { DateTimePicker } from "./date-time-picker";
import { FieldError } from "./field-error";
import { wholeDaySlot, withPickedStart, type TaskFormErrors, type TaskFormValues } from "./task-form-rules";

export interface ScheduleSectionProps {
  values: TaskFormValues;
  errors: TaskFormErrors;
  disabled: boolean;
  onChange: (changes: Partial<TaskFormValues>) => void;
}

const kSlotPlaceholder = "Sélectionner date et heure";

export function ScheduleSection({ values, errors, disabled, onChange }: ScheduleSectionProps) {
  const startErrorId = useId();
  const endErrorId = useId();
  const slot = { start: values.start, end: values.end };

  return (
    <fieldset className="flex flex-col gap-4 rounded-md border border-slate-200 p-4 dark:border-slate-700">
      <legend className="px-1 text-sm font-semibold text-slate-900 dark:text-slate-100">Planification</legend>
      <DateTimePicker label="Date d'échéance (optionnelle)" value={values.dueDate} disabled={disabled}
        placeholder="Sélectionner une date" onChange={(dueDate) => onChange({ dueDate })} />
      <Switch label="Time blocking" description="Planifier un créneau horaire précis" checked={values.timeBlocking}
        disabled={disabled} onChange={(timeBlocking) => onChange({ timeBlocking })} />
      {values.timeBlocking && (
        <div className="flex flex-col gap-3">
          <div role="group" aria-describedby={errors.start ? startErrorId : undefined} className="flex flex-col gap-1">
            <DateTimePicker label="Heure de début" withTime value={values.start} disabled={disabled}
              placeholder={kSlotPlaceholder} onChange={(start) => onChange(withPickedStart(slot, start))} />
            <FieldError id={startErrorId} message={errors.start} />
          </div>
          <div role="group" aria-describedby={errors.end ? endErrorId : undefined} className="flex flex-col gap-1">
            <DateTimePicker label="Heure de fin" withTime value={values.end} disabled={disabled}
              earliest={values.start ?? undefined} placeholder={kSlotPlaceholder} onChange={(end) => onChange({ end })} />
            <FieldError id={endErrorId} message={errors.end} />
          </div>
          <label className="flex items-center gap-2 text-sm text-slate-800 dark:text-slate-200">
            <input type="checkbox" checked={values.allDay} disabled={disabled}
              onChange={(event) => onChange(event.target.checked ? { allDay: true, ...wholeDaySlot(slot) } : { allDay: false })}
              className="h-4 w-4 rounded border-slate-300 dark:border-slate-600" />
            Toute la journée
          </label>
        </div>
      )}
    </fieldset>
  );
}
