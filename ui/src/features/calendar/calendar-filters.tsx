// The "Filters" button and its panel: which kinds of events and which task priorities the
// calendar shows, each checkbox turning one filter on or off at once.
import { useState } from "react";
import { SlidersHorizontal } from "lucide-react";
import { Popover } from "../tasks/form/popover";
import { useCalendarViewStore, type FilterName } from "./use-calendar-view-store";

const sections: { title: string; boxes: { name: FilterName; label: string }[] }[] = [
  { title: "Types d'événements", boxes: [{ name: "showTasks", label: "Tâches" }, { name: "showTimeBlocks", label: "Blocs de temps" }] },
  {
    title: "Priorités",
    boxes: [{ name: "showHighPriority", label: "Haute" }, { name: "showMediumPriority", label: "Moyenne" }, { name: "showLowPriority", label: "Basse" }],
  },
];

export function CalendarFilterButton() {
  const [open, setOpen] = useState(false);
  const filters = useCalendarViewStore((state) => state.filters);
  const toggleFilter = useCalendarViewStore((state) => state.toggleFilter);
  return (
    <Popover label="Calendar Filters" open={open} onOpenChange={setOpen}
      trigger={(props) => (
        <button type="button" {...props}
          className={
            "inline-flex items-center gap-2 rounded-md border border-slate-300 bg-white px-3 py-2 text-sm font-medium text-slate-900 " +
            "hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
            "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:hover:bg-slate-800"
          }>
          <SlidersHorizontal aria-hidden className="h-4 w-4" />
          Filters
        </button>
      )}>
      <div className="flex w-56 flex-col gap-3 text-sm">
        <h2 className="font-semibold">Calendar Filters</h2>
        {sections.map((section) => (
          <fieldset key={section.title} className="flex flex-col gap-1.5">
            <legend className="mb-1 text-xs font-semibold text-slate-500 uppercase dark:text-slate-400">{section.title}</legend>
            {section.boxes.map(({ name, label }) => (
              <label key={name} className="flex items-center gap-2">
                <input type="checkbox" checked={filters[name]} onChange={() => toggleFilter(name)}
                  className="h-4 w-4 accent-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:accent-slate-100" />
                {label}
              </label>
            ))}
          </fieldset>
        ))}
      </div>
    </Popover>
  );
}
