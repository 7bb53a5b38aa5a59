import { describe, expect, it } from "vitest";
import type { TimeBlock } from "../../stores/record-types";
import {
  conflictWarning, fromLocalInput, initialTimeBlockValues, timeBlockFields, toLocalInput, validSpan, validateTimeBlockForm,
  type TimeBlockFormValues,
} from "./time-block-form-rules";

const at = (hours: number, minutes = 0) => new Date(2026, 2, 9, hours, minutes);
const form = (changes: Partial<TimeBlockFormValues> = {}): TimeBlockFormValues => ({
  title: "Deep Work", description: "", start: "2026-03-09T14:00", end: "2026-03-09T15:00", color: "#3b82f6", ...changes,
});

describe("validateTimeBlockForm", () => {
  const endOrder = "L'heure de fin doit être après l'heure de début";
  it.each<[string, Partial<TimeBlockFormValues>, Record<string, string>]>([
    ["a complete block passes", {}, {}],
    ["an empty title", { title: "" }, { title: "Le titre est requis" }],
    ["a title of spaces", { title: "   " }, { title: "Le titre est requis" }],
    ["200 characters pass", { title: "a".repeat(200) }, {}],
    ["200 characters outside the basic plane pass", { title: "😀".repeat(200) }, {}],
    ["201 characters", { title: "a".repeat(201) }, { title: "Le titre est trop long" }],
    ["1000 characters of description pass", { description: "d".repeat(1000) }, {}],
    ["1001 characters of description", { description: "d".repeat(1001) }, { description: "La description est trop longue" }],
    ["no start nor end", { start: "", end: "" }, { start: "L'heure de début est requise", end: "L'heure de fin est requise" }],
    ["an unreadable start", { start: "2026-13-45T99:00" }, { start: "L'heure de début est requise" }],
    ["an end before the start", { end: "2026-03-09T13:59" }, { end: endOrder }],
    ["an end equal to the start", { end: "2026-03-09T14:00" }, { end: endOrder }],
    ["an end on a later day at an earlier hour passes", { end: "2026-03-10T09:00" }, {}],
  ])("%s", (_name, changes, expected) => {
    expect(validateTimeBlockForm(form(changes))).toEqual(expected);
  });
});

describe("datetime-local text", () => {
  it("round-trips a local moment to the minute and refuses what is not one", () => {
    expect(toLocalInput(at(9, 5))).toBe("2026-03-09T09:05");
    expect(fromLocalInput("2026-03-09T09:05")).toEqual(at(9, 5));
    expect(toLocalInput(null)).toBe("");
    expect(toLocalInput(new Date(Number.NaN))).toBe("");
    expect(fromLocalInput("")).toBeNull();
    expect(fromLocalInput("demain")).toBeNull();
  });

  it("gives a span only when the end is after the start", () => {
    expect(validSpan(form())).toEqual({ start: at(14).toISOString(), end: at(15).toISOString() });
    expect(validSpan(form({ end: "2026-03-09T14:00" }))).toBeNull();
    expect(validSpan(form({ start: "" }))).toBeNull();
  });
});

describe("initialTimeBlockValues", () => {
  const block = {
    id: "b1", title: "Revue", description: null, start_time: at(10, 30).toISOString(), end_time: at(12).toISOString(),
    color: "", is_locked: false, is_recurring: false,
  } as TimeBlock;

  it("reads the edited block back, an empty colour taking the first of the palette", () => {
    expect(initialTimeBlockValues(block, { start: at(8), end: at(9) })).toEqual({
      title: "Revue", description: "", start: "2026-03-09T10:30", end: "2026-03-09T12:00", color: "#3b82f6",
    });
  });

  it("starts a new block from the given slot, or empty without one", () => {
    expect(initialTimeBlockValues(null, { start: at(8), end: at(9) })).toEqual(form({ title: "", start: "2026-03-09T08:00", end: "2026-03-09T09:00" }));
    expect(initialTimeBlockValues(undefined)).toMatchObject({ start: "", end: "" });
  });
});

describe("timeBlockFields", () => {
  const link = { taskId: "t1", isLocked: false };

  it("sends the span as ISO instants, an empty description as null and the recurrence with its flag", () => {
    const fields = timeBlockFields(form({ title: "  Deep Work " }), { recurrence_rule: "RRULE:FREQ=DAILY", recurrence_end_date: null }, link);
    expect(fields).toEqual({
      title: "Deep Work", description: null, start_time: at(14).toISOString(), end_time: at(15).toISOString(), color: "#3b82f6",
      is_locked: false, task_id: "t1", is_recurring: true, recurrence_rule: "RRULE:FREQ=DAILY", recurrence_end_date: null,
    });
  });

  it("marks a block without rule as not recurring, and leaves a kept rule out", () => {
    expect(timeBlockFields(form(), { recurrence_rule: null, recurrence_end_date: null }, link)).toMatchObject({ is_recurring: false, recurrence_rule: null });
    const kept = timeBlockFields(form({ description: "notes" }), "keep", { taskId: null, isLocked: true });
    expect(kept).toMatchObject({ description: "notes", task_id: null, is_locked: true });
    for (const field of ["recurrence_rule", "recurrence_end_date", "is_recurring"]) expect(kept).not.toHaveProperty(field);
  });
});

describe("conflictWarning", () => {
  const block = (title: string, start: number, end: number) => ({ title, start_time: at(start).toISOString(), end_time: at(end).toISOString() });
  const blocks = [block("Réunion", 10, 12), block("Revue", 11, 13), block("Sport", 12, 14), block("Lecture", 13, 15), block("Appel", 14, 16)];

  it.each<[number, string, string | null]>([
    [1, "Ce bloc de temps chevauche 1 autre bloc :", null],
    [2, "Ce bloc de temps chevauche 2 autres blocs :", null],
    [3, "Ce bloc de temps chevauche 3 autres blocs :", null],
    [4, "Ce bloc de temps chevauche 4 autres blocs :", "... et 1 autre"],
    [5, "Ce bloc de temps chevauche 5 autres blocs :", "... et 2 autres"],
  ])("%i overlapping blocks", (count, summary, more) => {
    const warning = conflictWarning(blocks.slice(0, count));
    expect(warning).toMatchObject({ summary, more });
    expect(warning!.lines).toHaveLength(Math.min(count, 3));
  });

  it("writes each shown block with its local times, and nothing without overlaps", () => {
    expect(conflictWarning([{ ...block("Réunion", 10, 12), start_time: at(10, 30).toISOString() }])!.lines).toEqual(["Réunion (10:30 - 12:00)"]);
    expect(conflictWarning(blocks)!.lines).toEqual(["Réunion (10:00 - 12:00)", "Revue (11:00 - 13:00)", "Sport (12:00 - 14:00)"]);
    expect(conflictWarning([])).toBeNull();
  });
});
