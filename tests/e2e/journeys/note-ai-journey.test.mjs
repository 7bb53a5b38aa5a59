// Journey through the note editor's AI commands against the built-in offline AI service: a note
// with a paragraph and a check item is summarised (the summary joins the document as blocks,
// is saved automatically and is still there after a reload), its tasks are extracted, reviewed
// and saved (then listed on "/tasks"), and a command that needs a text generator is refused
// with the service's reason. Each answer spends one credit, which the header's badge follows.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, typeInEditor, until, useStack, withPage } from "../support/journey.mjs";

const kTitle = "Lancement du site";
// The first sentence (a summary keeps it), without its full stop.
const kOpening = "Le lancement du nouveau site approche et le site doit être prêt pour les clients";
const kParagraph = kOpening + ". Les clients attendent le nouveau site depuis des mois. " +
  "Le lancement demande encore des tests du site. Il fait beau aujourd'hui.";
const kTask = "Envoyer le rapport demain";

const context = useStack();

const occurrences = (text, part) => text.split(part).length - 1;

// Opens the header's "Outils" panel, waits until its credit badge shows a number that `wanted`
// accepts, closes the panel and returns the number.
async function creditsShown(page, wanted = () => true) {
  await page.getByRole("button", { name: "Outils" }).click();
  const badge = page.getByRole("dialog", { name: "Outils" }).locator("[data-credits]");
  const credits = await until("the credit badge", async () => {
    const value = await badge.getAttribute("data-credits");
    return /^\d+$/.test(value ?? "") && wanted(Number(value)) ? Number(value) : null;
  });
  await page.keyboard.press("Escape");
  return credits;
}

async function waitForCredits(page, expected) {
  await creditsShown(page, (credits) => credits === expected);
}

async function runAiCommand(page, label) {
  await page.getByRole("button", { name: "IA", exact: true }).click();
  await page.getByRole("menu", { name: "Commandes IA" }).getByRole("menuitem", { name: new RegExp("^" + label) }).click();
}

test("a note is summarised, its tasks extracted and saved, and a command needing a provider refused", async (t) => withPage(t, context, "note-ai-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "ia");
  await page.goto(stack.url + "/notes");
  await answerCookieNotice(page, "Tout accepter");
  const credits = await creditsShown(page);
  assert.ok(credits >= 3, "a new account has credits to spend");

  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Note vierge/ }).click();
  await page.getByLabel("Titre").fill(kTitle);
  await typeInEditor(page, kParagraph + "\n[] " + kTask);
  const editor = page.getByLabel("Contenu de la note");
  await editor.getByRole("checkbox").waitFor();
  await page.getByText("Enregistré à l'instant").waitFor();

  // Summary: appended as a paragraph of the note's own sentences, then saved by the automatic save.
  await runAiCommand(page, "Résumer");
  await page.getByText("Commande exécutée").waitFor();
  await until("the summary in the editor", async () => occurrences(await editor.innerText(), kOpening) === 2);
  await waitForCredits(page, credits - 1);
  const { notes } = await callCore(page, "notes.getState");
  const noteId = notes.find((note) => note.title === kTitle).id;
  await until("the summary saved", async () => occurrences((await callCore(page, "notes.refreshNote", { id: noteId })).content, kOpening) === 2);
  await page.reload();
  await page.getByRole("article", { name: kTitle }).click();
  await until("the summary after a reload", async () => occurrences(await editor.innerText(), kOpening) === 2);
  await editor.getByRole("checkbox").waitFor();

  // Tasks: reviewed in the dialog, all checked, saved together.
  await runAiCommand(page, "Extraire les tâches");
  const review = page.getByRole("dialog", { name: "Review Generated Tasks" });
  const found = review.getByRole("checkbox", { name: kTask });
  await found.waitFor();
  assert.equal(await found.isChecked(), true);
  await review.getByText("extrait:" + kTitle).first().waitFor();
  const save = review.getByRole("button", { name: /^Save \(\d+\)$/ });
  const count = Number((await save.innerText()).match(/\d+/)[0]);
  await save.click();
  await review.waitFor({ state: "hidden" });
  await page.getByText("Tasks saved successfully").waitFor();
  await page.getByText("Tâches créées avec succès").waitFor();
  await waitForCredits(page, credits - 2);

  // A command the offline service cannot run: its reason in the error toast, the note unchanged.
  await runAiCommand(page, "Traduire");
  await page.getByText("Erreur de commande IA").waitFor();
  await page.getByText(/Cette commande demande un fournisseur d'IA/).waitFor();
  assert.equal(occurrences(await editor.innerText(), kOpening), 2);
  await page.getByRole("button", { name: "IA", exact: true }).waitFor();
  assert.equal((await callCore(page, "account.getProfile")).ai_credits, credits - 2);

  await page.getByRole("button", { name: "Retour" }).click();
  await page.goto(stack.url + "/tasks");
  await page.getByText(kTask, { exact: true }).first().waitFor();
  const tasks = (await callCore(page, "tasks.getState")).tasks.filter((task) => task.ai_generated);
  assert.equal(tasks.length, count);
  assert.ok(tasks.some((task) => task.title === kTask && task.status === "todo"));
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
