// "Décomposer (Sous-tâches)": asks the AI service to split a task, then creates every proposed
// sub-task at once under it, in the parent's first folder when it has one, and says how many
// were made. A creation that fails is reported while the others may stay made.
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { Task } from "../../stores/record-types";
import { useFolderStore } from "../folders/use-folder-store";
import { useTaskStore } from "../tasks/use-task-store";
import { usageLine } from "./ai-reply";
import { askAi, reportFailure, type AiUsageFields } from "./ask-ai";

export interface ProposedSubtask {
  title: string;
  description?: string;
}

type SubtasksAnswer = AiUsageFields & { subtasks: ProposedSubtask[] };

const kFailure = "Failed to generate subtasks";

// The fields of a new sub-task of `parent`.
export function subtaskFields(parent: Task, subtask: ProposedSubtask): Partial<Task> {
  return {
    title: subtask.title,
    description: subtask.description ?? "",
    status: "todo",
    priority: parent.priority,
    tags: parent.tags ?? [],
    ai_generated: true,
    ai_prompts: [],
    parent_task_id: parent.id,
  };
}

// The success toast's title and description.
export function subtasksToast(count: number, usage: AiUsageFields, inParentFolder: boolean): { title: string; description: string } {
  const created = "Created " + count + " subtasks" + (inParentFolder ? " in parent folder" : "");
  if (usage.fromCache) return { title: "Subtasks generated from cache", description: created };
  return { title: "Subtasks generated successfully", description: created + usageLine(usage) };
}

export async function generateSubtasks(parent: Task): Promise<void> {
  const answer = await askAi<SubtasksAnswer>(
    () => invoke("ai.generateSubtasks", { taskTitle: parent.title, taskDescription: parent.description ?? "" }),
    kFailure, "subtasks");
  if (!answer) return;
  const folderId = useFolderStore.getState().getTaskFolders(parent.id)[0] ?? null;
  const store = useTaskStore.getState();
  try {
    await Promise.all(answer.subtasks.map((subtask) => store.addTask(subtaskFields(parent, subtask), folderId)));
  } catch (error) {
    reportFailure(error, kFailure);
    return;
  }
  const success = subtasksToast(answer.subtasks.length, answer, folderId !== null);
  toast.success(success.title, { description: success.description });
}
