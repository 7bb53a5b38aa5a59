// The time-block form's rules that need no browser: the colour palette, the values a form starts
// from, the field checks and their messages, the block fields a save sends, and the text of the
// warning about overlapping blocks. The form component only wires these to its fields.
import { format, isValid, parse } from "date-fns";
import type { TimeBlock } from "../../stores/record-types";

// The colours a block may take, in the order the form offers them; the first is the default.
export const timeBlockColors = [
  { name: "Bleu", value: "#3b82f6" },
  { name: "Vert", value: "#10b981" },
  { name: "Violet", value: "#8b5cf6" },
  { name: "Rouge", value: "#ef4444" },
  { name: "Ambre", value: "#f59e0b" },
  { name: "Rose", value: "#ec4899" },
  { name: "Cyan", value: "#06b6d4" },
  { name: "Indigo", value: "#6366f1" },
] as const;

export const kDefaultBlockColor: string = timeBlockColors[0].value;

// Start and end are the text of a datetime-local field: local "yyyy-MM-dd'T'HH:mm", "" when empty.
export interface TimeBlockFormValues {
  title: string;
  description: string;
  start: string;
  end: string;
  color: string;
}

export type TimeBlockFormField = "title" | "description" | "start" | "end";
export type TimeBlockFormErrors = Partial<Record<TimeBlockFormField, string>>;

export const kMaxBlockTitleLength = 200;
export const kMaxBlockDescriptionLength = 1000;

const kLocalInputFormat = "yyyy-MM-dd'T'HH:mm";

// The text a datetime-local field shows for a moment (to the minute); "" for none.
export function toLocalInput(date: Date | null | undefined): string {
  return date && isValid(date) ? format(date, kLocalInputFormat) : "";
}

// The moment a datetime-local field's text stands for; null when empty or unreadable.
export function fromLocalInput(text: string): Date | null {
  if (!text) return null;
  const date = parse(text, kLocalInputFormat, new Date());
  return isValid(date) ? date : null;
}

const dateOf = (text: string | null | undefined): Date | null => (text ? new Date(text) : null);

// The values of the edited block, or of a new one from the given start and end.
export function initialTimeBlockValues(
  block: TimeBlock | null | undefined,
  defaults: { start?: Date | null; end?: Date | null } = {},
): TimeBlockFormValues {
  if (block) {
    return {
      title: block.title ?? "",
      description: block.description ?? "",
      start: toLocalInput(dateOf(block.start_time)),
      end: toLocalInput(dateOf(block.end_time)),
      color: block.color || kDefaultBlockColor,
    };
  }
  return { title: "", description: "", start: toLocalInput(defaults.start), end: toLocalInput(defaults.end), color: kDefaultBlockColor };
}

// Characters as the user sees them: a character outside the basic plane counts once.
const characterCount = (text: string) => [...text].length;

// The message of each field that breaks a rule. A title of spaces counts as missing.
export function validateTimeBlockForm(values: TimeBlockFormValues): TimeBlockFormErrors {
  const errors: TimeBlockFormErrors = {};
  if (values.title.trim() === "") errors.title = "Le titre est requis";
  else if (characterCount(values.title) > kMaxBlockTitleLength) errors.title = "Le titre est trop long";
  if (characterCount(values.description) > kMaxBlockDescriptionLength) errors.description = "La description est trop longue";
  const start = fromLocalInput(values.start);
  const end = fromLocalInput(values.end);
  if (!start) errors.start = "L'heure de début est requise";
  if (!end) errors.end = "L'heure de fin est requise";
  else if (start && end.getTime() <= start.getTime()) errors.end = "L'heure de fin doit être après l'heure de début";
  return errors;
}

export const hasErrors = (errors: TimeBlockFormErrors) => Object.keys(errors).length > 0;

// The span of the values as ISO instants, when both ends are set and the end is after the start.
export function validSpan(values: Pick<TimeBlockFormValues, "start" | "end">): { start: string; end: string } | null {
  const start = fromLocalInput(values.start);
  const end = fromLocalInput(values.end);
  if (!start || !end || end.getTime() <= start.getTime()) return null;
  return { start: start.toISOString(), end: end.toISOString() };
}

// What a save does with the recurrence: its fields, or nothing when the stored rule is kept.
export type RecurrenceFields = { recurrence_rule: string | null; recurrence_end_date: string | null } | "keep";

// The block fields a save sends, from values that passed the checks. An empty description is
// sent as null so an edit clears it; a kept recurrence is left out so the stored rule stays as it is.
export function timeBlockFields(
  values: TimeBlockFormValues,
  recurrence: RecurrenceFields,
  link: { taskId: string | null; isLocked: boolean },
) {
  const fields = {
    title: values.title.trim(),
    description: values.description === "" ? null : values.description,
    start_time: fromLocalInput(values.start)!.toISOString(),
    end_time: fromLocalInput(values.end)!.toISOString(),
    color: values.color,
    is_locked: link.isLocked,
    task_id: link.taskId,
  };
  if (recurrence === "keep") return fields;
  return { ...fields, ...recurrence, is_recurring: recurrence.recurrence_rule !== null };
}

// The warning about the blocks a span overlaps: a summary line, the first three blocks as
// "Title (HH:mm - HH:mm)" in local time, and a line counting the others beyond three.
export interface ConflictWarning {
  summary: string;
  lines: string[];
  more: string | null;
}

const kShownConflicts = 3;
const plural = (count: number) => (count > 1 ? "s" : "");
const clock = (text: string) => {
  const date = new Date(text);
  return isValid(date) ? format(date, "HH:mm") : "";
};

export function conflictWarning(blocks: Pick<TimeBlock, "title" | "start_time" | "end_time">[]): ConflictWarning | null {
  const count = blocks.length;
  if (count === 0) return null;
  const others = count - kShownConflicts;
  return {
    summary: `Ce bloc de temps chevauche ${count} autre${plural(count)} bloc${plural(count)} :`,
    lines: blocks.slice(0, kShownConflicts).map((block) => `${block.title} (${clock(block.start_time)} - ${clock(block.end_time)})`),
    more: others > 0 ? `... et ${others} autre${plural(others)}` : null,
  };
}
