// How an event looks on the grid. Month and agenda views paint it solid: white text on its
// colour. Week and day views tint it: its colour at 12 % behind the normal text, with a 4 px
// bar of the colour on the left. A done task is dimmed and its title struck through; a task
// carries a small dot. Pure.
import type { CSSProperties } from "react";
import type { CalendarEvent } from "../../stores/record-types";
import type { CalendarView } from "./use-calendar-view-store";

export type EventLook = "solid" | "tinted";
type Resource = CalendarEvent["resource"];

export const kDefaultTaskColor = "#3b82f6";
const kTintAlpha = 0.12;

export function lookOf(view: CalendarView): EventLook {
  return view === "week" || view === "day" ? "tinted" : "solid";
}

// The colour at `alpha` when it is "#" and six hex digits; any other colour as it is.
export function tintOf(color: string, alpha = kTintAlpha): string {
  const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
  if (!hex) return color;
  const [red, green, blue] = hex.slice(1).map((pair) => parseInt(pair, 16));
  return `rgba(${red}, ${green}, ${blue}, ${alpha})`;
}

const isDone = (resource: Resource) => resource.status === "done";

// The style of the event's box.
export function eventBoxStyle(resource: Resource, look: EventLook): CSSProperties {
  if (look === "solid") {
    return {
      backgroundColor: resource.color,
      color: "#ffffff",
      borderWidth: 0,
      opacity: isDone(resource) ? 0.6 : 1,
      textDecoration: isDone(resource) ? "line-through" : "none",
    };
  }
  return {
    backgroundColor: tintOf(resource.color),
    color: "inherit",
    borderStyle: "solid",
    borderColor: resource.color,
    borderWidth: "0 0 0 4px",
    opacity: isDone(resource) ? 0.55 : 1,
  };
}

export function eventTitleStyle(resource: Resource): CSSProperties {
  return isDone(resource) ? { textDecoration: "line-through", opacity: 0.7 } : {};
}

// The colour of a task's dot; null for a time block, which has none.
export function eventDotColor(resource: Resource, look: EventLook): string | null {
  if (resource.type !== "task") return null;
  return look === "tinted" ? resource.color || kDefaultTaskColor : "#ffffff";
}
