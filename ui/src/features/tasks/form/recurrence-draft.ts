// What the recurrence dialog edits before it saves: the draft its fields show, where a draft
// comes from (a pattern, or today's defaults) and the pattern it makes. No browser needed.
import { startOfDay } from "date-fns";
import type { RecurrenceFrequency, RecurrencePattern } from "../../../stores/record-types";

export type RecurrenceEnd = "never" | "count" | "until";

export interface RecurrenceDraft {
  repeat: boolean;
  frequency: RecurrenceFrequency;
  interval: number;
  weekdays: number[];            // 0 = Sunday … 6 = Saturday, ascending
  monthday: number;
  end: RecurrenceEnd;
  count: number;
  until: Date | null;
}

export const frequencyLabels: Record<RecurrenceFrequency, string> = {
  daily: "Quotidien", weekly: "Hebdomadaire", monthly: "Mensuel", yearly: "Annuel",
};
export const intervalUnits: Record<RecurrenceFrequency, string> = {
  daily: "jours", weekly: "semaines", monthly: "mois", yearly: "ans",
};
export const weekdayShortNames = ["Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"];
export const weekdayNames = ["Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"];

// The draft of a pattern; without one, a weekly draft on today's weekday, not repeating yet.
export function draftFromPattern(pattern: RecurrencePattern | null | undefined, today: Date): RecurrenceDraft {
  return {
    repeat: Boolean(pattern),
    frequency: pattern?.frequency ?? "weekly",
    interval: pattern?.interval ?? 1,
    weekdays: pattern?.weekdays ?? [today.getDay()],
    monthday: pattern?.monthday ?? today.getDate(),
    end: pattern?.count !== undefined ? "count" : pattern?.until ? "until" : "never",
    count: pattern?.count ?? 10,
    until: pattern?.until ? new Date(pattern.until) : null,
  };
}

// The pattern the draft stands for; null while "Répéter cet événement" is unticked.
export function patternFromDraft(draft: RecurrenceDraft): RecurrencePattern | null {
  if (!draft.repeat) return null;
  const pattern: RecurrencePattern = { frequency: draft.frequency, interval: draft.interval };
  if (draft.frequency === "weekly" && draft.weekdays.length > 0) pattern.weekdays = draft.weekdays;
  if (draft.frequency === "monthly") pattern.monthday = draft.monthday;
  if (draft.end === "count") pattern.count = draft.count;
  if (draft.end === "until" && draft.until) pattern.until = draft.until.toISOString();
  return pattern;
}

// A weekly draft needs at least one day before it can be saved.
export const missingWeekdays = (draft: RecurrenceDraft) =>
  draft.repeat && draft.frequency === "weekly" && draft.weekdays.length === 0;

// The days with `day` added or removed, kept ascending.
export function toggleWeekday(weekdays: number[], day: number): number[] {
  const next = weekdays.includes(day) ? weekdays.filter((d) => d !== day) : [...weekdays, day];
  return next.sort((a, b) => a - b);
}

// A number field's value: text that is not a number gives 1; others are kept within the range.
export function numberInRange(text: string, min: number, max: number): number {
  const value = Number.parseInt(text, 10);
  if (Number.isNaN(value)) return 1;
  return Math.min(max, Math.max(min, value));
}

// The first day an end date may fall on: the first whose midnight is not before `earliest`.
export function firstEndDay(earliest: Date): Date {
  const day = startOfDay(earliest);
  if (day.getTime() < earliest.getTime()) day.setDate(day.getDate() + 1);
  return day;
}
