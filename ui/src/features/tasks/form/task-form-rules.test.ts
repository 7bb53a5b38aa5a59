import { describe, expect, it } from "vitest";
import type { RecurrencePattern, Task } from "../../../stores/record-types";
import {
  initialTaskFormValues, recurrenceSave, samePattern, taskChanges, validateTaskForm, wholeDaySlot, withPickedStart,
  type TaskFormValues,
} from "./task-form-rules";

const at = (hours: number, minutes = 0) => new Date(2026, 2, 9, hours, minutes);
const form = (changes: Partial<TaskFormValues> = {}): TaskFormValues => ({ ...initialTaskFormValues(), title: "Rapport", ...changes });

describe("validateTaskForm", () => {
  it.each<[string, Partial<TaskFormValues>, Record<string, string>]>([
    ["a plain title passes", {}, {}],
    ["an empty title", { title: "" }, { title: "Le titre est requis" }],
    ["a title of spaces passes (the store refuses it)", { title: "   " }, {}],
    ["200 characters pass", { title: "a".repeat(200) }, {}],
    ["201 characters", { title: "a".repeat(201) }, { title: "Maximum 200 caractères" }],
    ["200 characters outside the basic plane pass", { title: "😀".repeat(200) }, {}],
    ["a description of 2001 characters", { description: "d".repeat(2001) }, { description: "Maximum 2000 caractères" }],
    ["an empty slot is not checked while time blocking is off", { start: at(14), end: at(13) }, {}],
    ["time blocking without start and end", { timeBlocking: true },
      { start: "Heure de début requise", end: "Heure de fin requise" }],
    ["an end before the start", { timeBlocking: true, start: at(14), end: at(13) },
      { end: "L'heure de fin doit être après l'heure de début" }],
    ["an end equal to the start", { timeBlocking: true, start: at(14), end: at(14) },
      { end: "L'heure de fin doit être après l'heure de début" }],
    ["an end without a start", { timeBlocking: true, end: at(15) }, { start: "Heure de début requise" }],
    ["a slot in order", { timeBlocking: true, start: at(14), end: at(15) }, {}],
  ])("%s", (_name, changes, expected) => {
    expect(validateTaskForm(form(changes))).toEqual(expected);
  });
});

describe("slot conveniences", () => {
  it("proposes an hour-long slot only when no end is set", () => {
    expect(withPickedStart({ start: null, end: null }, at(14))).toEqual({ start: at(14), end: at(15) });
    expect(withPickedStart({ start: at(9), end: at(13) }, at(14))).toEqual({ start: at(14), end: at(13) });
    expect(withPickedStart({ start: at(9), end: null }, null)).toEqual({ start: null, end: null });
  });

  it("stretches the slot to whole days, each end on its own day", () => {
    const slot = wholeDaySlot({ start: at(14, 30), end: new Date(2026, 2, 11, 8) });
    expect(slot).toEqual({ start: new Date(2026, 2, 9, 0, 0, 0, 0), end: new Date(2026, 2, 11, 23, 59, 59, 999) });
    expect(wholeDaySlot({ start: at(14), end: null })).toEqual({ start: new Date(2026, 2, 9), end: null });
  });
});

describe("recurrenceSave", () => {
  const weekly: RecurrencePattern = { frequency: "weekly", interval: 1, weekdays: [1, 3] };
  const stored = { recurrence_rule: "DTSTART:20260101T090000Z\nRRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE", recurrence_end_date: null };
  const keep = { kind: "keep", rule: stored.recurrence_rule, endDate: null };

  it.each<[string, typeof stored | undefined, RecurrencePattern | null, RecurrencePattern | null, object]>([
    ["an untouched pattern keeps the stored rule", stored, weekly, weekly, keep],
    ["the same pattern saved again from the dialog keeps it", stored, weekly, { ...weekly, weekdays: [1, 3], until: undefined }, keep],
    ["a rule the form could not read survives an edit", { ...stored, recurrence_rule: "not a rule" }, null, null,
      { kind: "keep", rule: "not a rule", endDate: null }],
    ["a changed day is rebuilt", stored, weekly, { ...weekly, weekdays: [1] },
      { kind: "build", pattern: { ...weekly, weekdays: [1] }, endDate: null }],
    ["a removed pattern clears the rule", stored, weekly, null, { kind: "clear" }],
    ["a new task with a pattern builds one", undefined, null, weekly, { kind: "build", pattern: weekly, endDate: null }],
    ["a new task without a pattern clears", undefined, null, null, { kind: "clear" }],
    ["an end date goes with the rebuilt rule", stored, weekly, { ...weekly, until: "2026-12-31T00:00:00.000Z" },
      { kind: "build", pattern: { ...weekly, until: "2026-12-31T00:00:00.000Z" }, endDate: "2026-12-31T00:00:00.000Z" }],
    ["a count ends the series before an end date", stored, weekly, { ...weekly, count: 5, until: "2026-12-31T00:00:00.000Z" },
      { kind: "build", pattern: { ...weekly, count: 5, until: "2026-12-31T00:00:00.000Z" }, endDate: null }],
  ])("%s", (_name, task, initial, current, expected) => {
    expect(recurrenceSave(task, initial, current)).toEqual(expected);
  });

  it("compares what the repetition means, not how the pattern was written", () => {
    const until = { frequency: "daily", interval: 1, until: "2026-12-31T00:00:00Z" } as const;
    expect(samePattern(until, { ...until, until: "2026-12-31T00:00:00.000Z" })).toBe(true);
    expect(samePattern({ frequency: "yearly", interval: 1, monthday: 9 }, { frequency: "yearly", interval: 1 })).toBe(true);
    expect(samePattern({ frequency: "monthly", interval: 1, monthday: 9 }, { frequency: "monthly", interval: 1, monthday: 10 })).toBe(false);
    expect(samePattern({ frequency: "daily", interval: 1, count: 3, until: "2026-01-01T00:00:00Z" }, { frequency: "daily", interval: 1, count: 3 })).toBe(true);
    expect(samePattern({ frequency: "daily", interval: 1 }, { frequency: "daily", interval: 2 })).toBe(false);
  });
});

describe("taskChanges", () => {
  const none = { rule: null, endDate: null };
  const task: Task = {
    id: "t1", title: "Revue", description: "notes", status: "in-progress", priority: "high",
    due_date: "2026-03-08T23:00:00.000Z", start_time: "2026-03-09T13:00:00.000Z", end_time: "2026-03-09T14:00:00.000Z",
    all_day: false, github_url: "https://github.com/o/r/issues/1",
  };

  it("sends emptied fields as null so an edit clears them", () => {
    const values = { ...initialTaskFormValues(task), description: "", timeBlocking: false, githubUrl: null };
    expect(taskChanges(values, none)).toMatchObject({
      description: null, github_url: null, start_time: null, end_time: null, all_day: null, recurrence_rule: null, recurrence_end_date: null,
    });
  });

  it("sends the due day as its local midnight and the slot as ISO instants", () => {
    const values = form({ dueDate: at(17, 45), timeBlocking: true, start: at(14), end: at(15), allDay: false });
    expect(taskChanges(values, { rule: "R", endDate: "E" })).toEqual({
      title: "Rapport", description: null, status: "todo", priority: "medium", recurrence_rule: "R", recurrence_end_date: "E",
      github_url: null, due_date: new Date(2026, 2, 9).toISOString(), start_time: at(14).toISOString(),
      end_time: at(15).toISOString(), all_day: false,
    });
  });

  it("reads a task back into the values it was saved from", () => {
    const values = initialTaskFormValues(task);
    expect(values.timeBlocking).toBe(true);
    expect(taskChanges(values, none)).toMatchObject({
      title: "Revue", description: "notes", status: "in-progress", priority: "high",
      due_date: new Date(new Date(task.due_date!).setHours(0, 0, 0, 0)).toISOString(),
      start_time: task.start_time, end_time: task.end_time, github_url: task.github_url,
    });
  });
});
