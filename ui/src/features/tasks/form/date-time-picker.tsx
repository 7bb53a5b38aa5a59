// DateTimePicker: a button showing the chosen day in French ("9 mars 2026") that opens a
// one-month French calendar; with time, a time field beside it sets the hours and minutes.
// The value belongs to the caller: the display and the time field follow it when it changes.
import { useId, useState } from "react";
import { DayPicker, type Matcher } from "react-day-picker";
import { fr } from "react-day-picker/locale";
import { format, startOfDay } from "date-fns";
import { CalendarDays, X } from "lucide-react";
import { Popover } from "./popover";

export interface DateTimePickerProps {
  value: Date | null;
  onChange: (value: Date | null) => void;
  withTime?: boolean;
  disabled?: boolean;
  label?: string;
  earliest?: Date;               // days before this one cannot be picked
  latest?: Date;                 // days after this one cannot be picked
  placeholder?: string;
}

const kDefaultTime = "09:00";

const timeOf = (value: Date | null) => (value ? format(value, "HH:mm") : kDefaultTime);

// The day at the time of an "HH:mm" text, seconds and milliseconds 0.
function atTime(day: Date, time: string): Date {
  const [hours, minutes] = time.split(":").map(Number);
  const result = new Date(day);
  result.setHours(hours, minutes, 0, 0);
  return result;
}

export function DateTimePicker({
  value, onChange, withTime = false, disabled = false, label, earliest, latest,
  placeholder = "Sélectionner une date",
}: DateTimePickerProps) {
  const [open, setOpen] = useState(false);
  const [time, setTime] = useState(() => timeOf(value));
  const [shownInstant, setShownInstant] = useState(value?.getTime() ?? null);
  const labelId = useId();
  const textId = useId();

  // A value changed by the caller (or by this picker) resets the time field to it.
  const instant = value?.getTime() ?? null;
  if (instant !== shownInstant) {
    setShownInstant(instant);
    setTime(timeOf(value));
  }

  const pick = (day: Date | undefined) => {
    if (!day) onChange(null);
    else onChange(withTime ? atTime(day, time) : startOfDay(day));
  };
  const editTime = (text: string) => {
    setTime(text);
    if (value && /^\d{2}:\d{2}$/.test(text)) onChange(atTime(value, text));
  };

  const disabledDays: Matcher[] = [];
  if (earliest) disabledDays.push({ before: earliest });
  if (latest) disabledDays.push({ after: latest });

  return (
    <div className="flex flex-col gap-1">
      {label && <span id={labelId} className="text-sm font-medium text-slate-800 dark:text-slate-200">{label}</span>}
      <div className="flex flex-wrap items-center gap-2">
        <Popover label={label ?? placeholder} open={open} onOpenChange={setOpen}
          trigger={(props) => (
            <button type="button" {...props} disabled={disabled} aria-labelledby={(label ? labelId + " " : "") + textId}
              className={
                "inline-flex min-w-48 items-center gap-2 rounded-md border border-slate-300 bg-white px-3 py-2 text-left text-sm " +
                "hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-blue-600 disabled:cursor-not-allowed disabled:opacity-60 " +
                "dark:border-slate-600 dark:bg-slate-900 dark:hover:bg-slate-800 " +
                (value ? "text-slate-900 dark:text-slate-100" : "text-slate-500 dark:text-slate-400")
              }>
              <CalendarDays aria-hidden className="h-4 w-4 shrink-0" />
              <span id={textId}>{value ? format(value, "d MMMM y", { locale: fr }) : placeholder}</span>
            </button>
          )}>
          <DayPicker mode="single" locale={fr} autoFocus selected={value ?? undefined}
            defaultMonth={value ?? earliest} disabled={disabledDays} classNames={calendarClasses}
            onSelect={(day) => {
              pick(day);
              setOpen(false);
            }} />
        </Popover>
        {withTime && value && (
          <input type="time" value={time} disabled={disabled} onChange={(event) => editTime(event.target.value)}
            aria-label={label ? label + " (heure)" : "Heure"}
            className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 disabled:opacity-60 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:[color-scheme:dark]" />
        )}
        {value && !disabled && (
          <button type="button" aria-label="Effacer" title="Effacer" onClick={() => onChange(null)}
            className="rounded-md p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100">
            <X aria-hidden className="h-4 w-4" />
          </button>
        )}
      </div>
    </div>
  );
}

// The calendar drawn with Tailwind; a day's state comes from the data attributes of its cell.
const dayButton =
  "h-9 w-9 rounded-full text-sm text-slate-900 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 " +
  "disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-transparent dark:text-slate-100 dark:hover:bg-slate-800 " +
  "group-data-[today]:font-bold group-data-[today]:text-blue-600 dark:group-data-[today]:text-blue-400 " +
  "group-data-[outside]:text-slate-400 dark:group-data-[outside]:text-slate-500 " +
  "group-data-[selected]:bg-slate-900 group-data-[selected]:text-white group-data-[selected]:hover:bg-slate-700 " +
  "dark:group-data-[selected]:bg-slate-100 dark:group-data-[selected]:text-slate-900 dark:group-data-[selected]:hover:bg-slate-300";

const navButton =
  "inline-flex h-8 w-8 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 " +
  "focus-visible:outline-2 focus-visible:outline-blue-600 aria-disabled:opacity-40 dark:text-slate-300 dark:hover:bg-slate-800";

const calendarClasses = {
  root: "relative text-slate-900 dark:text-slate-100",
  months: "relative",
  month: "flex flex-col gap-2",
  month_caption: "flex h-8 items-center px-1",
  caption_label: "text-sm font-semibold first-letter:uppercase",
  nav: "absolute top-0 right-0 flex gap-1",
  button_previous: navButton,
  button_next: navButton,
  chevron: "h-4 w-4 fill-current",
  month_grid: "border-collapse",
  weekdays: "",
  weekday: "h-8 w-9 text-xs font-medium text-slate-500 dark:text-slate-400",
  week: "",
  day: "group p-0 text-center",
  day_button: dayButton,
};
