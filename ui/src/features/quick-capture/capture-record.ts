// What quick capture stores: the kind read from the address, and the task or note record made
// from a title and an optional text. Pure.
import type { Note, Task } from "../../stores/record-types";

export type CaptureKind = "task" | "note";

// "note" for a note; anything else, or nothing, captures a task.
export function captureKindFrom(type: string | null): CaptureKind {
  return type === "note" ? "note" : "task";
}

export type CaptureRecord = { kind: "task"; task: Partial<Task> } | { kind: "note"; note: Partial<Note> };

// The record to add, or null when the title is blank. An empty text stays an empty text.
export function captureRecord(kind: CaptureKind, title: string, description: string): CaptureRecord | null {
  const name = title.trim();
  if (!name) return null;
  const text = description.trim();
  if (kind === "note") return { kind, note: { title: name, content: text, content_format: "markdown", tags: [] } };
  return {
    kind,
    task: { title: name, description: text, status: "todo", priority: "medium", ai_generated: false, ai_prompts: [], tags: [] },
  };
}
