// One AI command on a note, from the request to the toast: an empty note asks nothing; a refusal
// of the AI service (request limit, invalid key, any other status) or a failure to reach it ends
// in one error toast and leaves the note as it was; "extract-tasks" hands the tasks found to the
// review; the other commands append two line breaks and their result to the note. Every answer
// the service gave (each spends a credit) refreshes the credits. The effects are the caller's
// hooks, so the steps can be followed without a page.
import type { AiReply, Args, ExtractedTask, Value } from "../../bridge/methods";
import { extractedTaskToGeneratedTask, type GeneratedTask } from "../task-ai/extracted-task";
import type { NoteCommandId } from "./note-commands";

export interface NoteCommandInput {
  command: NoteCommandId;
  markdown: string;              // the note's whole Markdown text
  noteTitle: string;
  today: string;                 // the user's local date, yyyy-mm-dd
}

export interface Notice {
  tone: "success" | "error" | "info";
  title: string;
  description?: string;
}

export interface NoteCommandHooks {
  ask: (args: Args<"ai.noteCommand">) => Promise<Value<"ai.noteCommand">>;
  // Resolves once the Markdown is in the note; rejects, adding nothing, when it cannot be.
  appendToNote: (markdown: string) => Promise<void>;
  reviewTasks: (tasks: GeneratedTask[]) => void;
  creditsSpent: () => void;
  notify: (notice: Notice) => void;
}

type Answer = Partial<{ result: unknown; fromCache: boolean; tokensUsed: number }>;

const kFallbackFailure = "Impossible d'exécuter la commande IA";
const kUnreadableAnswer = "Réponse du service IA illisible";

// The error toast for a refusal of the service.
export function refusalNotice(reply: AiReply<unknown>): Notice {
  if (reply.status === 429) {
    return { tone: "error", title: "Limite de requêtes atteinte", description: "Vous avez dépassé la limite de requêtes API. Veuillez patienter quelques instants." };
  }
  if (reply.status === 401) {
    return { tone: "error", title: "Clé API invalide", description: "Veuillez vérifier votre clé OpenAI dans les paramètres du profil." };
  }
  const error = reply.body === null ? "Erreur inconnue" : (reply.body as { error?: unknown }).error;
  return { tone: "error", title: "Erreur de commande IA", description: typeof error === "string" && error ? error : "Impossible d'exécuter la commande." };
}

// The tasks of an "extract-tasks" result that have a title (none when it names none); throws
// when the result is not a list of tasks.
function foundTasks(result: unknown): ExtractedTask[] {
  if (result === undefined || result === null) return [];
  const tasks = typeof result === "object" ? (result as { tasks?: unknown }).tasks ?? [] : null;
  if (!Array.isArray(tasks)) throw new Error(kUnreadableAnswer);
  return tasks.filter((task): task is ExtractedTask =>
    typeof task === "object" && task !== null && typeof (task as { title?: unknown }).title === "string" && (task as { title: string }).title !== "");
}

export async function runNoteCommand({ command, markdown, noteTitle, today }: NoteCommandInput, hooks: NoteCommandHooks): Promise<void> {
  if (markdown.trim() === "") {
    hooks.notify({ tone: "error", title: "Aucun texte à traiter" });
    return;
  }
  try {
    const reply = await hooks.ask({ command, text: markdown, context: markdown, noteTitle, today });
    if (reply.status < 200 || reply.status >= 300) {
      hooks.notify(refusalNotice(reply));
      return;
    }
    hooks.creditsSpent();
    const answer = (reply.body ?? {}) as Answer;
    if (command === "extract-tasks") {
      const tasks = foundTasks(answer.result);
      if (tasks.length === 0) hooks.notify({ tone: "info", title: "Aucune tâche identifiée dans le texte" });
      else hooks.reviewTasks(tasks.map((task) => extractedTaskToGeneratedTask(task, noteTitle)));
      return;
    }
    if (typeof answer.result !== "string") throw new Error(kUnreadableAnswer);
    await hooks.appendToNote("\n\n" + answer.result);
    hooks.notify({
      tone: "success", title: "Commande exécutée",
      description: answer.fromCache ? "Résultat depuis le cache" : String(answer.tokensUsed ?? 0) + " tokens utilisés",
    });
  } catch (error) {
    hooks.notify({ tone: "error", title: "Erreur", description: error instanceof Error && error.message ? error.message : kFallbackFailure });
  }
}
