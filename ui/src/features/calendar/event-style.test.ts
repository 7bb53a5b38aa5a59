import { describe, expect, it } from "vitest";
import type { CalendarEvent } from "../../stores/record-types";
import { eventBoxStyle, eventDotColor, eventTitleStyle, lookOf, tintOf } from "./event-style";

type Resource = CalendarEvent["resource"];
const task = (fields: Partial<Resource> = {}): Resource => ({ type: "task", taskId: "t", color: "#F87171", status: "todo", ...fields });
const block = (fields: Partial<Resource> = {}): Resource => ({ type: "time-block", timeBlockId: "b", color: "#3b82f6", ...fields });

describe("event looks", () => {
  it("tints week and day views, paints the others solid", () => {
    expect((["day", "week", "month", "agenda", "timeline"] as const).map(lookOf)).toEqual(["tinted", "tinted", "solid", "solid", "solid"]);
  });

  it.each([
    ["#F87171", "rgba(248, 113, 113, 0.12)"],
    ["#000000", "rgba(0, 0, 0, 0.12)"],
    ["#fff", "#fff"],
    ["#3b82f6aa", "#3b82f6aa"],
    ["red", "red"],
    ["rgb(1, 2, 3)", "rgb(1, 2, 3)"],
  ])("tint of %s", (color, expected) => {
    expect(tintOf(color)).toBe(expected);
  });

  it.each<[string, Resource, "solid" | "tinted", object]>([
    ["solid", block(), "solid", { backgroundColor: "#3b82f6", color: "#ffffff", borderWidth: 0, opacity: 1, textDecoration: "none" }],
    ["solid done", task({ status: "done" }), "solid", { backgroundColor: "#F87171", color: "#ffffff", borderWidth: 0, opacity: 0.6, textDecoration: "line-through" }],
    ["tinted", task(), "tinted",
      { backgroundColor: "rgba(248, 113, 113, 0.12)", color: "inherit", borderStyle: "solid", borderColor: "#F87171", borderWidth: "0 0 0 4px", opacity: 1 }],
    ["tinted done, colour not in six digits", task({ status: "done", color: "teal" }), "tinted",
      { backgroundColor: "teal", color: "inherit", borderStyle: "solid", borderColor: "teal", borderWidth: "0 0 0 4px", opacity: 0.55 }],
  ])("box: %s", (_, resource, look, expected) => {
    expect(eventBoxStyle(resource, look)).toEqual(expected);
  });

  it("strikes the title of a done event only", () => {
    expect(eventTitleStyle(task({ status: "done" }))).toEqual({ textDecoration: "line-through", opacity: 0.7 });
    expect(eventTitleStyle(task({ status: "in-progress" }))).toEqual({});
    expect(eventTitleStyle(block())).toEqual({});
  });

  it.each<[string, Resource, "solid" | "tinted", string | null]>([
    ["a task in its colour in week and day views", task(), "tinted", "#F87171"],
    ["a task without a colour in the default blue", task({ color: "" }), "tinted", "#3b82f6"],
    ["a task in white elsewhere", task(), "solid", "#ffffff"],
    ["no dot for a time block", block(), "tinted", null],
  ])("dot: %s", (_, resource, look, expected) => {
    expect(eventDotColor(resource, look)).toBe(expected);
  });
});
