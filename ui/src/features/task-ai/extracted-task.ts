// A task the AI found in a note, turned into the generated task that the review dialog shows:
// the priority defaults to "medium", the hours are estimated from the given priority and the
// length of the texts, and the note's title becomes the tag "extrait:<title>".
import type { ExtractedTask } from "../../bridge/methods";
import type { TaskPriority } from "../../stores/record-types";

// What the review dialog lists and saves; `estimated_hours` is only shown.
export interface GeneratedTask {
  title: string;
  description: string;
  priority: TaskPriority;
  estimated_hours: number;
  tags: string[];
}

// Hours for the priority the AI gave; a missing priority counts like a low one.
function baseHours(priority: string | undefined): number {
  if (priority === "high") return 6;
  if (priority === "medium") return 4;
  return 2;
}

// Longer texts take longer: more than 200 characters of title and description ×1.5, more than 100 ×1.2.
function lengthFactor(textLength: number): number {
  if (textLength > 200) return 1.5;
  if (textLength > 100) return 1.2;
  return 1;
}

export function extractedTaskToGeneratedTask(task: ExtractedTask, noteTitle?: string): GeneratedTask {
  const description = task.description ?? "";
  return {
    title: task.title,
    description,
    priority: task.priority || "medium",
    estimated_hours: Math.round(baseHours(task.priority) * lengthFactor(task.title.length + description.length)),
    tags: noteTitle ? ["extrait:" + noteTitle] : [],
  };
}
