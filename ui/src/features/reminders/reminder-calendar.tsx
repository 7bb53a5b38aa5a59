// The one-month calendar of the reminder dialog: French names, Monday first, dark-aware
// Tailwind look, no month before this one and no day whose midnight has already passed (so
// never today).
import { DayPicker } from "react-day-picker";
import { fr } from "react-day-picker/locale";
import { isDayClosed } from "./reminder-time";

const look = {
  root: "text-sm text-slate-900 dark:text-slate-100",
  months: "relative",
  month_caption: "flex h-9 items-center px-2 font-semibold capitalize",
  nav: "absolute right-0 top-0 flex gap-1",
  button_previous: "rounded-md p-2 hover:bg-slate-100 disabled:opacity-40 dark:hover:bg-slate-800",
  button_next: "rounded-md p-2 hover:bg-slate-100 disabled:opacity-40 dark:hover:bg-slate-800",
  chevron: "size-4 fill-slate-700 dark:fill-slate-300",
  weekday: "w-9 py-1 text-xs font-normal text-slate-500 dark:text-slate-400",
  day: "p-0 text-center",
  day_button: "size-9 rounded-md hover:bg-slate-100 disabled:cursor-not-allowed disabled:hover:bg-transparent dark:hover:bg-slate-800",
  selected: "[&>button]:bg-slate-900 [&>button]:text-white dark:[&>button]:bg-slate-100 dark:[&>button]:text-slate-900",
  today: "font-bold",
  disabled: "text-slate-300 dark:text-slate-600",
  outside: "text-slate-400 dark:text-slate-500",
};

export interface ReminderCalendarProps {
  selected: Date | undefined;
  onSelect: (day: Date | undefined) => void;
}

export function ReminderCalendar({ selected, onSelect }: ReminderCalendarProps) {
  const now = new Date();
  return (
    <DayPicker
      mode="single"
      locale={fr}
      weekStartsOn={1}
      startMonth={now}
      selected={selected}
      onSelect={onSelect}
      disabled={(day) => isDayClosed(day, now)}
      classNames={look}
    />
  );
}
