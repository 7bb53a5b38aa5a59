// useCalendarViewStore: what the calendar page shows — its view, the chosen day and the event
// filters. Kept in memory while the app runs, so leaving the page and coming back finds it as
// it was; nothing is stored.
import { create } from "zustand";
import type { CalendarFilters } from "../../stores/record-types";

export type CalendarView = "day" | "week" | "month" | "agenda" | "timeline";
export type EventFilters = Required<CalendarFilters>;
export type FilterName = keyof EventFilters;

export const allEventsShown: EventFilters = {
  showTasks: true,
  showTimeBlocks: true,
  showHighPriority: true,
  showMediumPriority: true,
  showLowPriority: true,
};

interface CalendarViewState {
  view: CalendarView;
  selectedDate: Date;
  filters: EventFilters;
  setView: (view: CalendarView) => void;
  setSelectedDate: (date: Date) => void;
  toggleFilter: (name: FilterName) => void;
}

export const useCalendarViewStore = create<CalendarViewState>()((set) => ({
  view: "month",
  selectedDate: new Date(),
  filters: allEventsShown,
  setView: (view) => set({ view }),
  setSelectedDate: (selectedDate) => set({ selectedDate }),
  toggleFilter: (name) => set((state) => ({ filters: { ...state.filters, [name]: !state.filters[name] } })),
}));
