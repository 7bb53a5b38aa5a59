// "AI Prioritize": sends the open tasks (with their due days and today's date, which the service
// ranks by) to the AI service, turns its ranking into the rows the review dialog lists, and
// applies the priorities the user kept, all at once.
import { format } from "date-fns";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { Task, TaskPriority } from "../../stores/record-types";
import { useTaskStore } from "../tasks/use-task-store";
import { usageLine } from "./ai-reply";
import { askAi, reportFailure, type AiUsageFields } from "./ask-ai";

export interface RankedTask {
  id: string;
  order: number;
  suggested_priority: TaskPriority;
  explanation: string;
}

export interface Prioritization {
  ranked: RankedTask[];
  strategy: string;
}

// One row of the review dialog.
export interface PrioritizedRow {
  task: Task;
  ranked: RankedTask;
  changed: boolean;
}

type PrioritizationAnswer = AiUsageFields & { prioritized_tasks: RankedTask[]; overall_strategy?: string };

const kPriorities: readonly string[] = ["low", "medium", "high"];

// The tasks worth ranking: neither deleted nor done.
export function openTasks(tasks: readonly Task[]): Task[] {
  return tasks.filter((task) => !task.deleted_at && task.status !== "done");
}

// The local day ("yyyy-MM-dd") of a stored due date (an instant, or already a day); null when
// there is none or it cannot be read.
export function localDay(dueDate: string | null | undefined): string | null {
  if (!dueDate) return null;
  if (/^\d{4}-\d{2}-\d{2}$/.test(dueDate)) return dueDate;
  const date = new Date(dueDate);
  return Number.isNaN(date.getTime()) ? null : format(date, "yyyy-MM-dd");
}

// The rows in ranking order; an entry naming a task not in `tasks`, or suggesting no known
// priority, has no row.
export function prioritizedRows(tasks: readonly Task[], ranked: readonly RankedTask[]): PrioritizedRow[] {
  const byId = new Map(tasks.map((task) => [task.id, task]));
  return ranked
    .filter((entry) => byId.has(entry.id) && kPriorities.includes(entry.suggested_priority))
    .sort((a, b) => a.order - b.order)
    .map((entry) => {
      const task = byId.get(entry.id)!;
      return { task, ranked: entry, changed: task.priority !== entry.suggested_priority };
    });
}

export function prioritizedToast(count: number, usage: AiUsageFields): { title: string; description: string } {
  const analyzed = "Analyzed " + count + " tasks";
  if (usage.fromCache) return { title: "Prioritization loaded from cache", description: analyzed };
  return { title: "Tasks prioritized successfully", description: analyzed + usageLine(usage) };
}

// The service's ranking of the open tasks among `tasks`, or null (no open task, or a failure,
// already reported).
export async function requestPrioritization(tasks: readonly Task[]): Promise<Prioritization | null> {
  const open = openTasks(tasks);
  if (open.length === 0) {
    toast.info("No tasks to prioritize", { description: "Create some tasks first." });
    return null;
  }
  const answer = await askAi<PrioritizationAnswer>(() => invoke("ai.prioritizeTasks", {
    today: format(new Date(), "yyyy-MM-dd"),
    tasks: open.map((task) => ({
      id: task.id, title: task.title, description: task.description ?? "", status: task.status, priority: task.priority,
      due_date: localDay(task.due_date),
    })),
  }), "Failed to prioritize tasks", "prioritized_tasks");
  if (!answer) return null;
  const success = prioritizedToast(open.length, answer);
  toast.success(success.title, { description: success.description });
  return { ranked: answer.prioritized_tasks, strategy: answer.overall_strategy ?? "" };
}

// Sets each chosen task's priority to the suggested one, all writes together.
export async function applyPrioritization(ids: readonly string[], ranked: readonly RankedTask[]): Promise<void> {
  const suggested = new Map(ranked.map((entry) => [entry.id, entry.suggested_priority]));
  const store = useTaskStore.getState();
  try {
    await Promise.all(ids.flatMap((id) => {
      const priority = suggested.get(id);
      return priority ? [store.updateTask(id, { priority })] : [];
    }));
  } catch (error) {
    reportFailure(error, "Failed to apply prioritization");
    return;
  }
  toast.success("Priorities updated", { description: "Updated " + ids.length + " task" + (ids.length > 1 ? "s" : "") });
}
