// Which span of time the calendar shows for a view and a chosen day, where "previous" and
// "next" lead, and the toolbar's title. Weeks start on Monday; times are the browser's local
// time. Pure.
import {
  addDays, addMonths, endOfDay, endOfMonth, endOfWeek, format, startOfDay, startOfMonth, startOfWeek,
} from "date-fns";
import type { CalendarView } from "./use-calendar-view-store";

export interface VisibleRange {
  start: Date;
  end: Date; // the last moment shown
}

const monday = { weekStartsOn: 1 } as const;
export const kAgendaDays = 30;

// The month is widened to the whole weeks its grid shows, so the days of the neighbouring
// months drawn in it have their events too.
export function visibleRange(view: CalendarView, date: Date): VisibleRange {
  switch (view) {
    case "month":
      return { start: startOfWeek(startOfMonth(date), monday), end: endOfWeek(endOfMonth(date), monday) };
    case "week":
      return { start: startOfWeek(date, monday), end: endOfWeek(date, monday) };
    case "agenda":
      return { start: startOfDay(date), end: endOfDay(addDays(date, kAgendaDays)) };
    case "day":
    case "timeline":
      return { start: startOfDay(date), end: endOfDay(date) };
  }
}

// The chosen day after one step back (-1) or forward (1). The timeline has its own buttons, so
// the toolbar's leave it where it is.
export function stepDate(view: CalendarView, date: Date, direction: 1 | -1): Date {
  switch (view) {
    case "month":
    case "agenda":
      return addMonths(date, direction);
    case "week":
      return addDays(date, 7 * direction);
    case "day":
      return addDays(date, direction);
    case "timeline":
      return date;
  }
}

export function toolbarTitle(view: CalendarView, date: Date): string {
  return format(date, view === "day" ? "MMMM d, yyyy" : "MMMM yyyy");
}
