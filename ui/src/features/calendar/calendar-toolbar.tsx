// The calendar's toolbar: "Today", previous and next, the period's title and the view switch.
// Previous and next are left out in the timeline, which has buttons of its own.
import { ChevronLeft, ChevronRight } from "lucide-react";
import { Button } from "../../components/ui/button";
import { toolbarTitle } from "./calendar-range";
import type { CalendarView } from "./use-calendar-view-store";

const views: { id: CalendarView; label: string }[] = [
  { id: "day", label: "Day" },
  { id: "week", label: "Week" },
  { id: "month", label: "Month" },
  { id: "agenda", label: "Agenda" },
  { id: "timeline", label: "Timeline" },
];

export interface CalendarToolbarProps {
  view: CalendarView;
  date: Date;
  onToday: () => void;
  onStep: (direction: 1 | -1) => void;
  onView: (view: CalendarView) => void;
}

export function CalendarToolbar({ view, date, onToday, onStep, onView }: CalendarToolbarProps) {
  const stepping = view !== "timeline";
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <div className="flex items-center gap-2">
        <Button variant="secondary" onClick={onToday}>Today</Button>
        {stepping && (
          <>
            <Button variant="ghost" className="px-2" title="Previous" aria-label="Previous" onClick={() => onStep(-1)}>
              <ChevronLeft aria-hidden className="h-4 w-4" />
            </Button>
            <Button variant="ghost" className="px-2" title="Next" aria-label="Next" onClick={() => onStep(1)}>
              <ChevronRight aria-hidden className="h-4 w-4" />
            </Button>
          </>
        )}
        <h2 aria-live="polite" className="ml-1 text-lg font-semibold">{toolbarTitle(view, date)}</h2>
      </div>
      <div role="group" aria-label="View" className="inline-flex rounded-md border border-slate-300 p-0.5 dark:border-slate-600">
        {views.map(({ id, label }) => (
          <button key={id} type="button" aria-pressed={view === id} onClick={() => onView(id)}
            className={
              "rounded px-3 py-1.5 text-sm font-medium focus-visible:outline-2 focus-visible:outline-blue-600 " +
              (view === id
                ? "bg-slate-900 text-white dark:bg-slate-100 dark:text-slate-900"
                : "text-slate-700 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800")
            }>
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
