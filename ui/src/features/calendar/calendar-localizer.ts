// The grid's date arithmetic and English labels: date-fns behind react-big-calendar, weeks
// starting on Monday, columns "Tue 10", the day view's "Tuesday, March 10", ranges
// "Mar 9 – Mar 15, 2026" and the hour gutter "10 AM".
import { format, getDay, parse, startOfWeek } from "date-fns";
import { enUS } from "date-fns/locale";
import { dateFnsLocalizer, type DateLocalizer, type DateRange, type Formats } from "react-big-calendar";

export const kCulture = "en-US";

export const calendarLocalizer = dateFnsLocalizer({
  format,
  parse,
  startOfWeek: (date: Date) => startOfWeek(date, { weekStartsOn: 1 }),
  getDay,
  locales: { [kCulture]: enUS },
});

const spanLabel = ({ start, end }: DateRange, culture?: string, localizer?: DateLocalizer) =>
  localizer!.format(start, "MMM d", culture) + " – " + localizer!.format(end, "MMM d, yyyy", culture);

export const calendarFormats: Formats = {
  dateFormat: "d",
  dayFormat: "EEE d",
  weekdayFormat: "EEE",
  dayHeaderFormat: "EEEE, MMMM d",
  dayRangeHeaderFormat: spanLabel,
  agendaHeaderFormat: spanLabel,
  timeGutterFormat: "h a",
};
