// Journey through reminders and quick capture in a real browser, against a real backend on
// loopback: a reminder added from a task card's panel with "Dans 1h" and listed with its time;
// a reminder due in a few seconds shown as a system notification at the next start of the page
// and then listed as sent; a task and a note saved from the quick capture window, whose form
// clears for the next entry.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

// A browser context whose pages may show notifications; each one shown is recorded by title
// in `window.__shown`.
async function notifyingContext(browser, url) {
  const browserContext = await browser.newContext();
  await browserContext.grantPermissions(["notifications"], { origin: url });
  await browserContext.addInitScript(() => {
    window.__shown = [];
    const Platform = window.Notification;
    if (!Platform) return;
    window.Notification = class extends Platform {
      constructor(title, options) {
        super(title, options);
        window.__shown.push(title);
      }
    };
  });
  return browserContext;
}

const shownTitles = (page) => page.evaluate(() => window.__shown);

test("a reminder is added from the task's panel, and a due one is notified at the next start, then listed as sent", async (t) => {
  const browserContext = await notifyingContext(context.browser, context.stack.url);
  t.after(() => browserContext.close());
  await withPage(t, { ...context, browser: browserContext }, "reminders-journey", async (page, errors) => {
    const { stack } = context;
    await signUpNewAccount(page, stack.url, "rappels");
    const title = "Appeler le plombier";
    const taskId = await callCore(page, "tasks.addTask", {
      task: { title, status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [] },
    });

    await page.goto(stack.url + "/dashboard");
    await answerCookieNotice(page, "Tout accepter");
    await page.getByRole("heading", { name: "Notifications activées" }).waitFor();

    await page.goto(stack.url + "/tasks");
    const taskCard = page.getByRole("article", { name: title, exact: true });
    const openPanel = async () => {
      await taskCard.getByRole("button", { name: "Actions", exact: true }).last().click();
      await page.getByRole("menuitem", { name: "Gérer rappels" }).click();
      return taskCard.getByRole("region", { name: "Rappels" });
    };
    let panel = await openPanel();
    await panel.getByText("Aucun rappel configuré").waitFor();
    await panel.getByRole("button", { name: "Ajouter" }).click();
    const dialog = page.getByRole("dialog", { name: "Nouveau rappel" });
    assert.match(await dialog.innerText(), /Définissez un rappel pour cette tâche : Appeler le plombier/);
    assert.equal(await dialog.getByLabel("Heure").inputValue(), "09:00");
    await dialog.getByRole("button", { name: "Dans 1h" }).click();
    await page.getByText("Rappel dans 1h ajouté").waitFor();
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await dialog.waitFor({ state: "hidden" });
    const inAnHour = await page.evaluate(() => {
      const time = new Date(Date.now() + 3_600_000);
      return String(time.getHours()).padStart(2, "0");
    });
    const lines = panel.getByRole("listitem");
    await until("the reminder line", async () => (await lines.count()) === 1);
    assert.match(await lines.first().innerText(), new RegExp("^\\d{1,2} \\S+ \\d{4}, " + inAnHour + ":\\d{2}$"));

    const soon = await page.evaluate(() => new Date(Date.now() + 5_000).toISOString());
    await callCore(page, "reminders.addReminder", {
      reminder: { task_id: taskId, reminder_time: soon, notification_type: "browser", is_sent: false, is_dismissed: false },
    });
    await page.reload();
    await until("the reminder's notification", async () => (await shownTitles(page)).includes("⏰ Rappel: " + title));

    panel = await openPanel();
    await panel.getByText("(envoyé)").waitFor();
    assert.equal(await panel.getByRole("listitem").count(), 2);
    assert.deepEqual(await shownTitles(page), ["⏰ Rappel: " + title]);
    assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
  });
});

test("quick capture saves a task and a note and clears the form for the next entry", async (t) => withPage(t, context, "quick-capture-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "capture");
  await page.goto(stack.url + "/dashboard");
  await answerCookieNotice(page, "Tout accepter");

  await page.goto(stack.url + "/quick-capture");
  await page.getByRole("heading", { name: "Quick Capture Task" }).waitFor();
  assert.equal(await page.locator("header").count(), 0);
  const taskTitle = page.getByLabel("Task Title");
  assert.ok(await taskTitle.evaluate((field) => field === document.activeElement));
  await taskTitle.fill("   ");
  assert.ok(await page.getByRole("button", { name: "Create Task" }).isDisabled());
  await taskTitle.fill("Acheter du pain");
  await taskTitle.press("Enter");
  await page.getByText("Tâche créée").waitFor();
  await until("the cleared title", async () => (await taskTitle.inputValue()) === "" && (await taskTitle.evaluate((field) => field === document.activeElement)));
  const { tasks } = await callCore(page, "tasks.getState");
  assert.deepEqual(tasks.map((task) => [task.title, task.description, task.status, task.priority]), [["Acheter du pain", "", "todo", "medium"]]);

  await page.goto(stack.url + "/quick-capture?type=note");
  await page.getByRole("heading", { name: "Quick Capture Note" }).waitFor();
  await page.getByLabel("Note Title").fill("Idée de cadeau");
  await page.getByLabel("Description (optional)").fill("Un livre de cuisine");
  await page.getByRole("button", { name: "Create Note" }).click();
  await page.getByText("Note créée").waitFor();
  await until("the cleared form", async () => (await page.getByLabel("Note Title").inputValue()) === ""
    && (await page.getByLabel("Description (optional)").inputValue()) === "");
  const note = await until("the saved note", async () => {
    const { notes } = await callCore(page, "notes.getState");
    const listed = notes.find((entry) => entry.title === "Idée de cadeau");
    return listed && callCore(page, "notes.refreshNote", { id: listed.id });
  });
  assert.equal(note.content, "Un livre de cuisine");
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
