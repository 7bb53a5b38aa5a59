// The user's AI answers per UTC day as the usage section shows them: the last 30 days ending
// today, oldest first, with a zero row for each day without answers (for the chart), and the
// days with answers, newest first (for the table). Days are "YYYY-MM-DD" UTC days, labelled in
// French ("15 déc."). Pure.
import { format, parseISO } from "date-fns";
import { fr } from "date-fns/locale";
import type { AiDayUsage } from "../../bridge/methods";

export interface UsageDay extends AiDayUsage {
  label: string;
}

export const kUsageDays = 30;

export function utcDay(date: Date): string {
  return date.toISOString().slice(0, 10);
}

// "2024-12-15" → "15 déc." (the day as written, whatever the time zone).
export function dayLabel(day: string): string {
  return format(parseISO(day), "d MMM", { locale: fr });
}

const labelled = (usage: AiDayUsage): UsageDay => ({ ...usage, label: dayLabel(usage.day) });

// The 30 days ending on `today`, oldest first, each with its answers or zeros.
export function lastThirtyDays(daily: AiDayUsage[], today: string): UsageDay[] {
  const byDay = new Map(daily.map((usage) => [usage.day, usage]));
  const [year, month, day] = today.split("-").map(Number);
  return Array.from({ length: kUsageDays }, (_, index) => {
    const date = utcDay(new Date(Date.UTC(year, month - 1, day - (kUsageDays - 1 - index))));
    return labelled(byDay.get(date) ?? { day: date, calls: 0, credits: 0, cacheHits: 0, tokens: 0 });
  });
}

export function daysWithAnswers(daily: AiDayUsage[]): UsageDay[] {
  return daily.filter((usage) => usage.calls > 0).sort((a, b) => b.day.localeCompare(a.day)).map(labelled);
}
