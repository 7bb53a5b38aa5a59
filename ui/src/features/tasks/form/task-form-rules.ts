// The task form's rules that need no browser: the values it starts from, the field checks and
// their messages, the time slot conveniences, whether a recurrence must be rebuilt, and the
// task fields a save sends. The form component only wires these to its fields.
import { addHours, endOfDay, startOfDay } from "date-fns";
import type { RecurrencePattern, Task, TaskPriority, TaskStatus } from "../../../stores/record-types";

export interface TaskFormValues {
  title: string;
  description: string;
  status: TaskStatus;
  priority: TaskPriority;
  dueDate: Date | null;
  timeBlocking: boolean;
  start: Date | null;
  end: Date | null;
  allDay: boolean;
  githubUrl: string | null;
}

export type TaskFormField = "title" | "description" | "start" | "end";
export type TaskFormErrors = Partial<Record<TaskFormField, string>>;

export const kMaxTitleLength = 200;
export const kMaxDescriptionLength = 2000;

const dateOf = (text: string | null | undefined): Date | null => (text ? new Date(text) : null);

// The values of a new task, or of the task being edited.
export function initialTaskFormValues(task?: Task): TaskFormValues {
  return {
    title: task?.title ?? "",
    description: task?.description ?? "",
    status: task?.status ?? "todo",
    priority: task?.priority ?? "medium",
    dueDate: dateOf(task?.due_date),
    timeBlocking: Boolean(task?.start_time || task?.end_time),
    start: dateOf(task?.start_time),
    end: dateOf(task?.end_time),
    allDay: task?.all_day ?? false,
    githubUrl: task?.github_url || null,
  };
}

// Characters as the user sees them: a character outside the basic plane counts once.
const characterCount = (text: string) => [...text].length;

// The message of each field that breaks a rule; the slot is checked only while time blocking is on.
// A title of spaces passes here: the store refuses it when the task is created.
export function validateTaskForm(values: TaskFormValues): TaskFormErrors {
  const errors: TaskFormErrors = {};
  const titleLength = characterCount(values.title);
  if (titleLength < 1) errors.title = "Le titre est requis";
  else if (titleLength > kMaxTitleLength) errors.title = "Maximum 200 caractères";
  if (characterCount(values.description) > kMaxDescriptionLength) errors.description = "Maximum 2000 caractères";
  if (values.timeBlocking) {
    if (!values.start) errors.start = "Heure de début requise";
    if (!values.end) errors.end = "Heure de fin requise";
    else if (values.start && values.end.getTime() <= values.start.getTime()) {
      errors.end = "L'heure de fin doit être après l'heure de début";
    }
  }
  return errors;
}

export const hasErrors = (errors: TaskFormErrors) => Object.keys(errors).length > 0;

// The slot after a start is picked: a slot without an end gets one an hour after the start.
export function withPickedStart(slot: { start: Date | null; end: Date | null }, start: Date | null) {
  const end = start && !slot.end ? addHours(start, 1) : slot.end;
  return { start, end };
}

// The slot once "Toute la journée" is ticked: from the start day's first millisecond to the end
// day's last one. An empty end stays empty.
export function wholeDaySlot(slot: { start: Date | null; end: Date | null }) {
  return { start: slot.start && startOfDay(slot.start), end: slot.end && endOfDay(slot.end) };
}

// Two patterns repeat the same way: days count only for a weekly pattern, the month day only
// for a monthly one, and an end date only when no count ends the series first.
export function samePattern(a: RecurrencePattern | null, b: RecurrencePattern | null): boolean {
  if (!a || !b) return a === b;
  const key = (p: RecurrencePattern) => JSON.stringify([
    p.frequency,
    p.interval || 1,
    p.frequency === "weekly" ? [...(p.weekdays ?? [])].sort((x, y) => x - y) : [],
    p.frequency === "monthly" ? p.monthday ?? null : null,
    p.count ?? null,
    p.count === undefined && p.until ? new Date(p.until).getTime() : null,
  ]);
  return key(a) === key(b);
}

// What a save does with the recurrence: an unchanged pattern keeps the stored rule as it is (so
// the series keeps its start, and a rule the form could not read survives); a removed pattern
// clears it; a new or changed one is rebuilt from the pattern, with its end date unless a count
// ends the series.
export type RecurrenceSave =
  | { kind: "keep"; rule: string | null; endDate: string | null }
  | { kind: "clear" }
  | { kind: "build"; pattern: RecurrencePattern; endDate: string | null };

export function recurrenceSave(
  task: Pick<Task, "recurrence_rule" | "recurrence_end_date"> | undefined,
  initialPattern: RecurrencePattern | null,
  pattern: RecurrencePattern | null,
): RecurrenceSave {
  if (task && samePattern(initialPattern, pattern)) {
    return { kind: "keep", rule: task.recurrence_rule ?? null, endDate: task.recurrence_end_date ?? null };
  }
  if (!pattern) return { kind: "clear" };
  return { kind: "build", pattern, endDate: pattern.count === undefined ? pattern.until ?? null : null };
}

// The task fields a save sends. Empty fields are sent as null, so an edit clears them: no
// description, no link, no slot while time blocking is off, no recurrence. The due day is
// sent as its local midnight.
export function taskChanges(
  values: TaskFormValues,
  recurrence: { rule: string | null; endDate: string | null },
): Partial<Task> {
  const slotOn = values.timeBlocking;
  return {
    title: values.title,
    description: values.description === "" ? null : values.description,
    status: values.status,
    priority: values.priority,
    recurrence_rule: recurrence.rule,
    recurrence_end_date: recurrence.endDate,
    github_url: values.githubUrl || null,
    due_date: values.dueDate ? startOfDay(values.dueDate).toISOString() : null,
    start_time: slotOn && values.start ? values.start.toISOString() : null,
    end_time: slotOn && values.end ? values.end.toISOString() : null,
    all_day: slotOn ? values.allDay : null,
  };
}
