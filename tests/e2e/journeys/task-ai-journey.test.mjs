// Journey through the AI help on tasks against the built-in offline AI service: a task broken
// into sub-tasks from its card's menu (created under it), prompts suggested, one copied and all
// saved to the task (saved twice, counted once), the open tasks prioritised by the service with
// a near due date ranked first and the checked suggestions applied, and a done task whose
// "Décomposer (Sous-tâches)" is not offered. Each answer spends a credit the header follows.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const kParent = "Écrire la documentation de l'API";
const kUrgent = "Payer la facture du serveur";
const kDone = "Archiver le rapport annuel";

const context = useStack();

const card = (page, title) => page.getByRole("article", { name: title, exact: true });

async function chooseCardAction(page, title, entry) {
  await card(page, title).getByRole("button", { name: "Actions", exact: true }).last().click();
  await page.getByRole("menuitem", { name: entry }).click();
}

const tasksNow = async (page) => (await callCore(page, "tasks.getState")).tasks.filter((task) => !task.deleted_at);

// Waits until the header's badge shows the credits the account has left; returns them.
async function expectCreditBadgeToFollow(page) {
  const left = (await callCore(page, "account.getProfile")).ai_credits;
  await page.getByRole("button", { name: "Outils" }).click();
  await page.getByRole("dialog", { name: "Outils" }).getByRole("link", { name: "Crédits IA : " + left + " IA" }).waitFor();
  await page.keyboard.press("Escape");
  return left;
}

test("sub-tasks, saved prompts and an applied prioritisation, with no decomposition of a done task", async (t) => withPage(t, context, "task-ai-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "ia-taches");
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: stack.url });
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  const credits = (await callCore(page, "account.getProfile")).ai_credits;
  assert.ok(credits >= 4, "a new account has credits to spend");

  await page.getByRole("button", { name: "Nouvelle tâche" }).click();
  const create = page.getByRole("dialog", { name: "Créer une nouvelle tâche" });
  await create.getByLabel("Titre *").fill(kParent);
  await create.getByRole("button", { name: "Créer la tâche" }).click();
  await create.waitFor({ state: "hidden" });

  // Sub-tasks: made at once under the parent, with its priority, marked as AI made.
  await chooseCardAction(page, kParent, "Décomposer (Sous-tâches)");
  await page.getByText("Subtasks generated successfully").waitFor();
  await page.getByText(/^Created \d+ subtasks • \d+ tokens • ~€\d\.\d{3}$/).waitFor();
  const parent = (await tasksNow(page)).find((task) => task.title === kParent);
  const subtasks = await until("the sub-tasks", async () => {
    const made = (await tasksNow(page)).filter((task) => task.parent_task_id === parent.id);
    return made.length > 0 && made;
  });
  for (const subtask of subtasks) {
    assert.deepEqual([subtask.status, subtask.priority, subtask.ai_generated], ["todo", "medium", true]);
    await card(page, subtask.title).waitFor();
  }
  assert.equal(await expectCreditBadgeToFollow(page), credits - 1);

  // Prompts: shown with their categories, one copied, all saved; saving them again adds nothing.
  await chooseCardAction(page, kParent, "Suggérer des prompts");
  const dialog = page.getByRole("dialog", { name: "AI Prompt Suggestions" });
  await dialog.waitFor();
  const shown = await dialog.getByRole("listitem").count();
  assert.ok(shown > 0);
  await dialog.getByText("Here are " + shown + " implementation prompts generated for your task.", { exact: false }).waitFor();
  await dialog.getByText("Documentation", { exact: true }).first().waitFor();
  await dialog.getByText("Tip: Use these prompts with ChatGPT, Claude, or any AI assistant").waitFor();
  await dialog.getByRole("button", { name: "Copy to clipboard" }).first().click();
  await dialog.getByRole("button", { name: "Copied!" }).waitFor();
  await page.getByText("Prompt copied to clipboard").waitFor();
  const firstPrompt = await dialog.getByRole("listitem").first().locator("p").innerText();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), firstPrompt);
  await dialog.getByRole("button", { name: "Save to Task" }).click();
  await dialog.waitFor({ state: "hidden" });
  const savedLine = card(page, kParent).getByText(shown + " saved prompt" + (shown > 1 ? "s" : ""), { exact: true });
  await savedLine.waitFor();
  await chooseCardAction(page, kParent, "Suggérer des prompts");
  await dialog.getByRole("button", { name: "Save to Task" }).click();
  await dialog.waitFor({ state: "hidden" });
  await until("the prompts saved once", async () => (await tasksNow(page)).find((task) => task.id === parent.id).ai_prompts?.length === shown);
  await savedLine.waitFor();

  // Prioritisation: the task due tomorrow comes first as "High"; one suggestion left unchecked.
  const tomorrow = await page.evaluate(() => {
    const now = new Date();
    return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).toISOString();
  });
  await callCore(page, "tasks.addTask", { task: { title: kUrgent, status: "todo", priority: "medium", due_date: tomorrow, tags: [], ai_prompts: [] } });
  await callCore(page, "tasks.addTask", { task: { title: kDone, status: "done", priority: "medium", tags: [], ai_prompts: [] } });
  await card(page, kUrgent).waitFor();
  await page.getByRole("button", { name: "AI Prioritize" }).click();
  const review = page.getByRole("dialog", { name: "AI Task Prioritization" });
  await review.getByText("Prioritization Strategy:").waitFor();
  const open = subtasks.length + 2;
  await review.getByText("Select all (" + open + "/" + open + ")").waitFor();
  assert.equal(await review.getByRole("listitem").count(), open, "the done task is not ranked");
  const first = review.getByRole("listitem").first();
  assert.match(await first.innerText(), new RegExp("^#1\\s+" + kUrgent + "\\s+Changed\\s+Medium\\s+→?\\s*High"));
  const kept = subtasks[0].title;
  await review.getByRole("checkbox", { name: kept }).uncheck();
  await review.getByText("Select all (" + (open - 1) + "/" + open + ")").waitFor();
  await review.getByRole("button", { name: "Apply (" + (open - 1) + ")" }).click();
  await review.waitFor({ state: "hidden" });
  await page.getByText("Updated " + (open - 1) + " tasks").waitFor();
  const after = await until("the priorities applied", async () => {
    const tasks = await tasksNow(page);
    return tasks.find((task) => task.title === kUrgent).priority === "high" && tasks;
  });
  assert.equal(after.find((task) => task.title === kParent).priority, "low");
  assert.equal(after.find((task) => task.title === kept).priority, "medium");
  assert.ok(await expectCreditBadgeToFollow(page) < credits - 1);

  // A done task: "Décomposer (Sous-tâches)" is shown but not offered.
  await page.getByRole("tab", { name: "Terminé", exact: true }).click();
  await card(page, kDone).getByRole("button", { name: "Actions", exact: true }).last().click();
  const decompose = page.getByRole("menuitem", { name: "Décomposer (Sous-tâches)" });
  assert.equal(await decompose.getAttribute("aria-disabled"), "true");
  await page.keyboard.press("Escape");
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
