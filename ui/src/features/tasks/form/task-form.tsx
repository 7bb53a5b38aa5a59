// TaskForm: the one form that creates and edits tasks (title, description, schedule, status,
// priority, recurrence, repository link, tags), embedded in the dialogs of the task and board
// views. Fields are checked on submit and again on each change once a message shows. A save
// that fails leaves the form open and usable, without a message.
import { useId, useState, type FormEvent } from "react";
import { Button } from "../../../components/ui/button";
import { Field } from "../../../components/ui/field";
import type { RecurrencePattern, Task, TaskPriority, TaskStatus } from "../../../stores/record-types";
import { TagInput } from "../../tags/tag-input";
import { useTagStore } from "../../tags/use-tag-store";
import { useTaskStore } from "../use-task-store";
import { errorAttributes, FieldError } from "./field-error";
import { patternToRRule, rRuleToPattern } from "./recurrence";
import { RecurrenceSection } from "./recurrence-section";
import { RepositoryLinkEditor } from "./repository-link-editor";
import { ScheduleSection } from "./schedule-section";
import { useAnswer } from "./use-answer";
import {
  hasErrors, initialTaskFormValues, recurrenceSave, taskChanges, validateTaskForm, type RecurrenceSave, type TaskFormValues,
} from "./task-form-rules";

export interface TaskFormProps {
  task?: Task;                   // the task to edit; none creates one
  folderId?: string | null;      // where a new task is filed
  onSuccess: (createdId?: string) => void;
  onCancel?: () => void;
}

// A form starts again from its task whenever another task is given.
export function TaskForm(props: TaskFormProps) {
  return <TaskFormBody key={props.task?.id ?? "new"} {...props} />;
}

const statusLabels: Record<TaskStatus, string> = { todo: "À faire", "in-progress": "En cours", done: "Terminé" };
const priorityLabels: Record<TaskPriority, string> = { low: "Basse", medium: "Moyenne", high: "Haute" };

function TaskFormBody({ task, folderId, onSuccess, onCancel }: TaskFormProps) {
  const [values, setValues] = useState(() => initialTaskFormValues(task));
  const [tagIds, setTagIds] = useState(() => (task ? useTagStore.getState().getTaskTags(task.id) : []));
  const [checked, setChecked] = useState(false);
  const [saving, setSaving] = useState(false);
  const storedPattern = useStoredPattern(task?.recurrence_rule);
  // undefined until the user changes the recurrence: the task's own pattern stands until then.
  const [chosenPattern, setChosenPattern] = useState<RecurrencePattern | null | undefined>(undefined);
  const pattern = chosenPattern === undefined ? storedPattern : chosenPattern;
  const errors = checked ? validateTaskForm(values) : {};
  const ids = { title: useId(), description: useId(), status: useId(), priority: useId() };
  const change = (changes: Partial<TaskFormValues>) => setValues((current) => ({ ...current, ...changes }));

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setChecked(true);
    if (hasErrors(validateTaskForm(values))) return;
    setSaving(true);
    try {
      const changes = taskChanges(values, await recurrenceFields(recurrenceSave(task, storedPattern, pattern)));
      if (task) {
        await useTaskStore.getState().updateTask(task.id, changes);
        await useTagStore.getState().setTaskTags(task.id, tagIds);
        onSuccess();
      } else {
        const id = await useTaskStore.getState().addTask({ ...changes, ai_generated: false, ai_prompts: [], tags: [] }, folderId);
        if (tagIds.length > 0) await useTagStore.getState().setTaskTags(id, tagIds);
        onSuccess(id);
      }
    } catch {
      // The store has recorded the failure; the form stays open as it is.
    } finally {
      setSaving(false);
    }
  }

  return (
    <form noValidate className="flex flex-col gap-5" onSubmit={(event) => void submit(event)}>
      <div className="flex flex-col gap-1">
        <Field label="Titre *" placeholder="Ex: Terminer la présentation client" value={values.title} disabled={saving}
          onChange={(event) => change({ title: event.target.value })} {...errorAttributes(ids.title, errors.title)} />
        <FieldError id={ids.title} message={errors.title} />
      </div>
      <div className="flex flex-col gap-1">
        <label htmlFor={ids.description} className={labelClass}>Description</label>
        <textarea id={ids.description} rows={4} placeholder="Ajoutez plus de détails sur cette tâche..." disabled={saving}
          value={values.description} onChange={(event) => change({ description: event.target.value })}
          {...errorAttributes(ids.description + "-error", errors.description)} className={inputClass} />
        <FieldError id={ids.description + "-error"} message={errors.description} />
      </div>
      <ScheduleSection values={values} errors={errors} disabled={saving} onChange={change} />
      <div className="grid gap-4 sm:grid-cols-2">
        <Choice id={ids.status} label="Statut *" placeholder="Sélectionner un statut" labels={statusLabels}
          value={values.status} disabled={saving} onChange={(status) => change({ status })} />
        <Choice id={ids.priority} label="Priorité *" placeholder="Sélectionner une priorité" labels={priorityLabels}
          value={values.priority} disabled={saving} onChange={(priority) => change({ priority })} />
      </div>
      <RecurrenceSection pattern={pattern} disabled={saving} onChange={setChosenPattern} />
      <RepositoryLinkEditor value={values.githubUrl} disabled={saving} onChange={(githubUrl) => change({ githubUrl })} />
      <div className="flex flex-col gap-2">
        <span className={labelClass}>Tags</span>
        <TagInput selectedTagIds={tagIds} onChange={setTagIds} placeholder="Ajouter des tags..." />
      </div>
      <div className="flex justify-end gap-2">
        {onCancel && <Button variant="secondary" disabled={saving} onClick={onCancel}>Annuler</Button>}
        <Button type="submit" disabled={saving}>
          {saving ? "Enregistrement..." : task ? "Mettre à jour" : "Créer la tâche"}
        </Button>
      </div>
    </form>
  );
}

// The rule text and end date a save sends; a new or changed pattern starts its series now.
async function recurrenceFields(save: RecurrenceSave): Promise<{ rule: string | null; endDate: string | null }> {
  if (save.kind === "keep") return { rule: save.rule, endDate: save.endDate };
  if (save.kind === "clear") return { rule: null, endDate: null };
  return { rule: await patternToRRule(save.pattern, new Date()), endDate: save.endDate };
}

// The pattern of the task's stored rule; null without a rule, while it is read, or when the
// rule cannot be read.
const useStoredPattern = (rule: string | null | undefined) => useAnswer(rule || null, readRule);
const readRule = (rule: string) => rRuleToPattern(rule).catch(() => null);

interface ChoiceProps<V extends string> {
  id: string;
  label: string;
  placeholder: string;
  labels: Record<V, string>;
  value: V;
  disabled: boolean;
  onChange: (value: V) => void;
}

function Choice<V extends string>({ id, label, placeholder, labels, value, disabled, onChange }: ChoiceProps<V>) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className={labelClass}>{label}</label>
      <select id={id} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value as V)} className={inputClass}>
        <option value="" disabled hidden>{placeholder}</option>
        {(Object.keys(labels) as V[]).map((key) => <option key={key} value={key}>{labels[key]}</option>)}
      </select>
    </div>
  );
}

const labelClass = "text-sm font-medium text-slate-800 dark:text-slate-200";
const inputClass =
  "rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 " +
  "focus-visible:outline-blue-600 disabled:opacity-60 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";
