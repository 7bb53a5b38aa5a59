// "Suggérer des prompts": asks the AI service for ready-made prompts about a task (the card then
// shows them in PromptSuggestionsDialog), and saves chosen prompts into the task's
// `ai_prompts` after the ones it already has, each text once.
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { Task } from "../../stores/record-types";
import { useTaskStore } from "../tasks/use-task-store";
import { usageLine } from "./ai-reply";
import { askAi, reportFailure, type AiUsageFields } from "./ask-ai";

export interface PromptSuggestion {
  title: string;
  prompt: string;
  category: string;
}

type PromptsAnswer = AiUsageFields & { prompts: PromptSuggestion[] };

// One toast says the prompts were saved, whether the dialog or the save says it first.
export const kPromptsSavedToast = "prompts-saved";

export function promptsToast(count: number, usage: AiUsageFields): { title: string; description: string } {
  if (usage.fromCache) return { title: "Prompts generated from cache", description: "Generated " + count + " prompts (cached response)" };
  return { title: "Prompts generated successfully", description: "Generated " + count + " prompts" + usageLine(usage) };
}

// The saved list followed by the new texts, each text once where it first appears.
export function mergedPrompts(saved: readonly string[] | undefined, added: readonly string[]): string[] {
  return [...new Set([...(saved ?? []), ...added])];
}

// The suggested prompts, or null after a failure (already reported).
export async function suggestPrompts(task: Task): Promise<PromptSuggestion[] | null> {
  const answer = await askAi<PromptsAnswer>(
    () => invoke("ai.suggestPrompts", { taskTitle: task.title, taskDescription: task.description ?? "" }),
    "Failed to suggest prompts", "prompts");
  if (!answer) return null;
  const success = promptsToast(answer.prompts.length, answer);
  toast.success(success.title, { description: success.description });
  return answer.prompts;
}

// Rejects after reporting the failure, so the dialog can stay open.
export async function savePromptsToTask(taskId: string, prompts: readonly PromptSuggestion[]): Promise<void> {
  const store = useTaskStore.getState();
  try {
    const task = store.tasks.find((candidate) => candidate.id === taskId && !candidate.deleted_at);
    if (!task) throw new Error("Task not found");
    await store.updateTask(taskId, { ai_prompts: mergedPrompts(task.ai_prompts, prompts.map((prompt) => prompt.prompt)) });
  } catch (error) {
    reportFailure(error, "Failed to save prompts");
    throw error;
  }
  toast.success("Prompts saved to task", { id: kPromptsSavedToast });
}
