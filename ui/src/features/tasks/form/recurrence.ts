// Recurrence as the views use it: thin calls to the core, which owns the rule text, reading it
// back, the French descriptions and the expansion into occurrences. Each call passes the
// page's time zone, in which the core reads days and weekdays. Page event loop only.
import { invoke } from "../../../bridge";
import type { RecurrencePattern } from "../../../stores/record-types";
import { useAnswer } from "./use-answer";

export const kInvalidRecurrence = "Récurrence invalide";

const timeZone = () => Intl.DateTimeFormat().resolvedOptions().timeZone;

// The rule text of the pattern, its series starting at `start`.
export function patternToRRule(pattern: RecurrencePattern, start: Date): Promise<string> {
  return invoke("recurrence.patternToRRule", { pattern, start: start.toISOString(), timeZone: timeZone() });
}

// The pattern of a rule text; null when the text is not a rule.
export function rRuleToPattern(rule: string): Promise<RecurrencePattern | null> {
  return invoke("recurrence.rRuleToPattern", { rule, timeZone: timeZone() });
}

// The French description of a pattern or a rule text ("Récurrence invalide" for text that is
// not a rule).
export function describeRecurrence(patternOrRule: RecurrencePattern | string): Promise<string> {
  const subject = typeof patternOrRule === "string" ? { rule: patternOrRule } : { pattern: patternOrRule };
  return invoke("recurrence.describe", { ...subject, timeZone: timeZone() });
}

// The occurrences of the rule between `from` and `to` (both included), in time order, at most
// `limit` of them (the core's default: 100); none for text that is not a rule.
export async function generateRecurrenceInstances(rule: string, from: Date, to: Date, limit?: number): Promise<Date[]> {
  const instances = await invoke("recurrence.generateInstances", {
    rule, rangeStart: from.toISOString(), rangeEnd: to.toISOString(), limit, timeZone: timeZone(),
  });
  return instances.map((instant) => new Date(instant));
}

// The description of a pattern or rule text: null while it is asked for (and for no recurrence),
// "Récurrence invalide" when the core cannot make one.
export function useRecurrenceDescription(patternOrRule: RecurrencePattern | string | null | undefined): string | null {
  return useAnswer(patternOrRule == null ? null : JSON.stringify(patternOrRule), describeSubject);
}

// The next `count` occurrences of a rule text from now (looking a year and a day ahead), or
// null while they are asked for and for no rule; none when the text is not a rule.
export function useNextOccurrences(rule: string | null | undefined, count = 3): Date[] | null {
  const answer = useAnswer(rule ? JSON.stringify([rule, count]) : null, nextOccurrencesOf);
  return answer && answer.map((instant) => new Date(instant));
}

const kLookAheadMs = 366 * 24 * 3600 * 1000;

const nextOccurrencesOf = (subject: string) => {
  const [rule, count] = JSON.parse(subject) as [string, number];
  const now = new Date();
  return generateRecurrenceInstances(rule, now, new Date(now.getTime() + kLookAheadMs), count)
    .then((dates) => dates.map((date) => date.toISOString()))
    .catch(() => [] as string[]);
};

const describeSubject = (subject: string) =>
  describeRecurrence(JSON.parse(subject) as RecurrencePattern | string).catch(() => kInvalidRecurrence);
