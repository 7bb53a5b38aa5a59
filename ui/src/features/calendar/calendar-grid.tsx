// The calendar grid: react-big-calendar's day, week, month and agenda views with its drag and
// drop addon. Slots of 15 minutes (four per hour), weeks from Monday, a pop-up list for full
// month cells, selectable slots, events moved and resized with the mouse, tasks dropped from
// the unscheduled list. The page owns the view, the day and what every gesture does; the
// grid's own toolbar is not used.
import { memo, useCallback, useMemo, useRef, type ComponentType, type CSSProperties, type DragEvent } from "react";
import { format, isToday } from "date-fns";
import { Calendar, type CalendarProps, type Components, type HeaderProps, type SlotInfo, type View } from "react-big-calendar";
import dragAndDropAddon, { type DragFromOutsideItemArgs, type EventInteractionArgs } from "react-big-calendar/lib/addons/dragAndDrop";
import "react-big-calendar/lib/css/react-big-calendar.css";
import "react-big-calendar/lib/addons/dragAndDrop/styles.css";
import "./calendar-theme.css";
import { kAgendaDays } from "./calendar-range";
import { calendarFormats, calendarLocalizer, kCulture } from "./calendar-localizer";
import type { EventChangeKind } from "./event-changes";
import { eventBoxStyle, eventDotColor, eventTitleStyle, type EventLook } from "./event-style";
import type { GridEvent } from "./grid-events";

// The addon is CommonJS: the bundle's interop hands over either its function or the module
// object holding it as `default`.
type WithDragAndDrop = typeof dragAndDropAddon;
const withDragAndDrop: WithDragAndDrop = typeof dragAndDropAddon === "function"
  ? dragAndDropAddon : (dragAndDropAddon as unknown as { default: WithDragAndDrop }).default;
const DragAndDropCalendar = withDragAndDrop<GridEvent, object>(Calendar as ComponentType<CalendarProps<GridEvent, object>>);

export type GridView = "day" | "week" | "month" | "agenda";

// Where a task from the list was dropped: a timed slot, or a whole day (month grid, all-day row).
export interface DropSlot {
  start: Date;
  allDay: boolean;
}

export interface CalendarGridProps {
  view: GridView;
  date: Date;
  events: GridEvent[];
  look: EventLook;
  onNavigate: (date: Date) => void;
  onView: (view: GridView) => void;
  onSelectSlot: (start: Date, end: Date) => void;
  onSelectEvent: (event: GridEvent) => void;
  onEventChange: (kind: EventChangeKind, event: GridEvent, start: Date, end: Date, allDay: boolean) => void;
  onDropFromOutside: (slot: DropSlot) => void;
  // The event drawn under the pointer while a task from the list is dragged over the grid;
  // null when nothing of ours is being dragged.
  dragFromOutsideItem: () => GridEvent | null;
}

const kScrollToTime = new Date(1970, 0, 1, 8);

export const CalendarGrid = memo(function CalendarGrid(props: CalendarGridProps) {
  const { look, onSelectSlot, onEventChange, onDropFromOutside, onView } = props;
  const components = useMemo<Components<GridEvent, object>>(() => ({
    event: look === "tinted" ? TintedEventContent : SolidEventContent,
    week: { header: DayColumnHeader },
    day: { header: DayColumnHeader },
  }), [look]);
  const selectSlot = useCallback((slot: SlotInfo) => onSelectSlot(slot.start, slot.end), [onSelectSlot]);
  const move = useCallback(({ event, start, end, isAllDay }: EventInteractionArgs<GridEvent>) =>
    onEventChange("move", event, new Date(start), new Date(end), isAllDay ?? event.allDay), [onEventChange]);
  const resize = useCallback(({ event, start, end }: EventInteractionArgs<GridEvent>) =>
    onEventChange("resize", event, new Date(start), new Date(end), event.allDay), [onEventChange]);
  // The library calls every drop timed; a drop on a month cell or on the all-day row is told by
  // where it landed, noted as the browser hands the drop down to the grid.
  const droppedOnWholeDay = useRef(false);
  const noteDropPlace = useCallback((event: DragEvent) => {
    droppedOnWholeDay.current = event.target instanceof Element && event.target.closest(".rbc-month-row, .rbc-allday-cell") !== null;
  }, []);
  const drop = useCallback(({ start }: DragFromOutsideItemArgs) =>
    onDropFromOutside({ start: new Date(start), allDay: droppedOnWholeDay.current }), [onDropFromOutside]);
  const changeView = useCallback((view: View) => {
    if (view === "day" || view === "week" || view === "month" || view === "agenda") onView(view);
  }, [onView]);

  return (
    <div className="h-full" onDropCapture={noteDropPlace}>
      <DragAndDropCalendar
        localizer={calendarLocalizer}
        culture={kCulture}
        formats={calendarFormats}
        components={components}
        events={props.events}
        view={props.view}
        views={gridViews}
        date={props.date}
        onNavigate={props.onNavigate}
        onView={changeView}
        toolbar={false}
        step={15}
        timeslots={4}
        length={kAgendaDays}
        scrollToTime={kScrollToTime}
        popup
        selectable
        resizable
        eventPropGetter={eventProps[look]}
        onSelectSlot={selectSlot}
        onSelectEvent={props.onSelectEvent}
        onEventDrop={move}
        onEventResize={resize}
        onDropFromOutside={drop}
        dragFromOutsideItem={props.dragFromOutsideItem as () => GridEvent}
      />
    </div>
  );
});

const gridViews: View[] = ["day", "week", "month", "agenda"];

// Events keep their objects while they do not change, so each one's style is worked out once
// per look.
function rememberedBoxStyles(look: EventLook) {
  const styles = new WeakMap<GridEvent, { style: CSSProperties }>();
  return (event: GridEvent) => {
    const known = styles.get(event);
    if (known) return known;
    const props = { style: eventBoxStyle(event.resource, look) };
    styles.set(event, props);
    return props;
  };
}

const eventProps: Record<EventLook, (event: GridEvent) => { style: CSSProperties }> = {
  solid: rememberedBoxStyles("solid"),
  tinted: rememberedBoxStyles("tinted"),
};

// The title, after a dot for a task. As few nodes as possible: a week can hold thousands.
function EventContent({ event, look }: { event: GridEvent; look: EventLook }) {
  const dot = eventDotColor(event.resource, look);
  const title = <span className="block truncate" style={eventTitleStyle(event.resource)}>{event.title}</span>;
  if (!dot) return title;
  return (
    <span className="flex min-w-0 items-center gap-1">
      <span aria-hidden className="size-2 shrink-0 rounded-full" style={{ backgroundColor: dot }} />
      {title}
    </span>
  );
}

function SolidEventContent({ event }: { event: GridEvent }) {
  return <EventContent event={event} look="solid" />;
}

function TintedEventContent({ event }: { event: GridEvent }) {
  return <EventContent event={event} look="tinted" />;
}

// A day column's heading in week and day views: the weekday and the day's number, circled today.
function DayColumnHeader({ date }: HeaderProps) {
  const today = isToday(date);
  return (
    <span className="flex flex-col items-center gap-0.5 py-1">
      <span className="text-xs font-medium text-slate-500 uppercase dark:text-slate-400">{format(date, "EEE")}</span>
      <span className={"flex size-7 items-center justify-center rounded-full text-sm " + (today ? "bg-blue-600 font-semibold text-white" : "")}>
        {format(date, "d")}
      </span>
    </span>
  );
}
