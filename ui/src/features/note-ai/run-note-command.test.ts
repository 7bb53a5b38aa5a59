// An AI command on a note: nothing asked for an empty note; the refusals and failures each end
// in one error toast with the note untouched and no success toast; a result is appended after
// two line breaks; found tasks go to the review; credits are refreshed after every answer.
import { describe, expect, it } from "vitest";
import type { AiReply } from "../../bridge/methods";
import type { NoteCommandId } from "./note-commands";
import { runNoteCommand, type Notice, type NoteCommandHooks } from "./run-note-command";

type Reply = AiReply<unknown> | Error;

async function run(command: NoteCommandId, reply: Reply, { markdown = "Un long paragraphe.", appendFails = false } = {}) {
  const seen = { asked: [] as unknown[], appended: [] as string[], reviewed: [] as unknown[], credits: 0, notices: [] as Notice[] };
  const hooks: NoteCommandHooks = {
    ask: async (args) => {
      seen.asked.push(args);
      if (reply instanceof Error) throw reply;
      return reply as Awaited<ReturnType<NoteCommandHooks["ask"]>>;
    },
    appendToNote: async (added) => {
      if (appendFails) throw new Error("Note introuvable");
      seen.appended.push(added);
    },
    reviewTasks: (tasks) => seen.reviewed.push(...tasks),
    creditsSpent: () => seen.credits++,
    notify: (notice) => seen.notices.push(notice),
  };
  await runNoteCommand({ command, markdown, noteTitle: "Plan", today: "2026-03-09" }, hooks);
  return seen;
}

describe("runNoteCommand", () => {
  it("asks nothing about a blank note", async () => {
    for (const markdown of ["", "  \n\n "]) {
      const seen = await run("summarize", { status: 200, body: { result: "x" } }, { markdown });
      expect(seen.asked).toEqual([]);
      expect(seen.notices).toEqual([{ tone: "error", title: "Aucun texte à traiter" }]);
    }
  });

  it("sends the whole text as text and context, with the title and the user's day", async () => {
    const seen = await run("expand", { status: 200, body: { result: "Plus", fromCache: false, tokensUsed: 3 } });
    expect(seen.asked).toEqual([{ command: "expand", text: "Un long paragraphe.", context: "Un long paragraphe.", noteTitle: "Plan", today: "2026-03-09" }]);
  });

  it.each<[string, { fromCache?: boolean; tokensUsed?: number }, string]>([
    ["a fresh answer", { fromCache: false, tokensUsed: 42 }, "42 tokens utilisés"],
    ["a cached answer", { fromCache: true, tokensUsed: 0 }, "Résultat depuis le cache"],
  ])("appends %s after two line breaks and says where it came from", async (_name, usage, description) => {
    const seen = await run("summarize", { status: 200, body: { result: "## Résumé\n\nCourt.", ...usage } });
    expect(seen.appended).toEqual(["\n\n## Résumé\n\nCourt."]);
    expect(seen.notices).toEqual([{ tone: "success", title: "Commande exécutée", description }]);
    expect(seen.credits).toBe(1);
  });

  it.each<[string, Reply, Notice, number]>([
    ["the request limit", { status: 429, body: { error: "Crédits IA épuisés." } },
      { tone: "error", title: "Limite de requêtes atteinte", description: "Vous avez dépassé la limite de requêtes API. Veuillez patienter quelques instants." }, 0],
    ["an invalid key", { status: 401, body: { error: "Unauthorized" } },
      { tone: "error", title: "Clé API invalide", description: "Veuillez vérifier votre clé OpenAI dans les paramètres du profil." }, 0],
    ["a refusal with its reason", { status: 422, body: { error: "Un fournisseur IA est nécessaire." } },
      { tone: "error", title: "Erreur de commande IA", description: "Un fournisseur IA est nécessaire." }, 0],
    ["a fault without a reason", { status: 500, body: {} },
      { tone: "error", title: "Erreur de commande IA", description: "Impossible d'exécuter la commande." }, 0],
    ["a fault that is not JSON", { status: 502, body: null },
      { tone: "error", title: "Erreur de commande IA", description: "Erreur inconnue" }, 0],
    ["no one signed in or the service out of reach", new Error("Service IA injoignable"),
      { tone: "error", title: "Erreur", description: "Service IA injoignable" }, 0],
    ["a failure without a message", new Error(""),
      { tone: "error", title: "Erreur", description: "Impossible d'exécuter la commande IA" }, 0],
    ["an answer without a text result", { status: 200, body: null },
      { tone: "error", title: "Erreur", description: "Réponse du service IA illisible" }, 1],
  ])("%s gives one error toast and leaves the note as it was", async (_name, reply, notice, credits) => {
    const seen = await run("summarize", reply);
    expect(seen.notices).toEqual([notice]);
    expect(seen.appended).toEqual([]);
    expect(seen.credits).toBe(credits);
  });

  it("reports a result that cannot be added with the error toast only", async () => {
    const seen = await run("summarize", { status: 200, body: { result: "Court.", fromCache: false, tokensUsed: 5 } }, { appendFails: true });
    expect(seen.notices).toEqual([{ tone: "error", title: "Erreur", description: "Note introuvable" }]);
  });

  it("hands the titled tasks found to the review, converted with the note's title", async () => {
    const tasks = [{ title: "Envoyer le rapport", priority: "high" }, { title: "" }, { description: "sans titre" }, { title: "Relire" }];
    const seen = await run("extract-tasks", { status: 200, body: { result: { tasks }, fromCache: false, tokensUsed: 9 } });
    expect(seen.reviewed).toEqual([
      { title: "Envoyer le rapport", description: "", priority: "high", estimated_hours: 6, tags: ["extrait:Plan"] },
      { title: "Relire", description: "", priority: "medium", estimated_hours: 2, tags: ["extrait:Plan"] },
    ]);
    expect([seen.appended, seen.notices, seen.credits]).toEqual([[], [], 1]);
  });

  it.each<[string, unknown]>([
    ["an empty list", { tasks: [] }],
    ["no list", {}],
    ["no result", undefined],
  ])("says no task was found for %s", async (_name, result) => {
    const seen = await run("extract-tasks", { status: 200, body: { result, fromCache: true, tokensUsed: 0 } });
    expect(seen.reviewed).toEqual([]);
    expect(seen.notices).toEqual([{ tone: "info", title: "Aucune tâche identifiée dans le texte" }]);
  });
});
