// The small month beside the calendar: the chosen day is marked, and a day picked here becomes
// the chosen day. French names, weeks from Monday; it turns to the chosen day's month.
import { format } from "date-fns";
import { DayPicker } from "react-day-picker";
import { fr } from "react-day-picker/locale";

const look = {
  root: "text-sm",
  months: "relative",
  month_caption: "flex h-8 items-center px-1 font-semibold first-letter:uppercase",
  nav: "absolute right-0 top-0 flex gap-1",
  button_previous: "rounded-md p-1.5 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800",
  button_next: "rounded-md p-1.5 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800",
  chevron: "size-4 fill-slate-700 dark:fill-slate-300",
  weekday: "w-8 py-1 text-xs font-normal text-slate-500 dark:text-slate-400",
  day: "p-0 text-center",
  day_button: "size-8 rounded-full text-xs hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800",
  selected: "[&>button]:bg-slate-900 [&>button]:text-white dark:[&>button]:bg-slate-100 dark:[&>button]:text-slate-900",
  today: "font-bold text-blue-600 dark:text-blue-400",
  outside: "text-slate-400 dark:text-slate-500",
};

export function MiniMonth({ selected, onSelect }: { selected: Date; onSelect: (day: Date) => void }) {
  return (
    <DayPicker key={format(selected, "yyyy-MM")} mode="single" required locale={fr} weekStartsOn={1} showOutsideDays
      defaultMonth={selected} selected={selected} onSelect={onSelect} classNames={look} />
  );
}
