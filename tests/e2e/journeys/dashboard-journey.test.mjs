// Journey through the dashboard in a real browser set to Paris time, against a real backend on
// loopback: tasks completed around midnight count on their local days (a completion at 00:30
// Paris is the previous day in UTC), so the streak and the week's completions are those of the
// local calendar; the other cards show the active tasks, priorities, the latest note and the
// deadlines; the welcome tour opens once per installation (not again after a reload); the
// getting-started checklist records "Mark Done" and "Skip", keeps them across a reload, resets,
// and goes away once the essential steps are done; the page fits a 390 px wide phone.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

async function addTask(page, fields) {
  return callCore(page, "tasks.addTask", {
    task: { status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [], ...fields },
  });
}

async function addDoneTask(page, title, completedAt) {
  const id = await addTask(page, { title });
  await callCore(page, "tasks.updateTask", { id, changes: { status: "done", completed_at: completedAt } });
}

// Moments in the browser's time zone, as ISO texts; `daysSinceMonday` of today.
function localMoments(page) {
  return page.evaluate(() => {
    const at = (days, hours, minutes) => {
      const moment = new Date();
      moment.setHours(0, 0, 0, 0);
      moment.setDate(moment.getDate() + days);
      moment.setHours(hours, minutes);
      return moment.toISOString();
    };
    const daysSinceMonday = (new Date().getDay() + 6) % 7;
    return {
      daysSinceMonday,
      todayAt0030: at(0, 0, 30),
      yesterdayNoon: at(-1, 12, 0),
      mondayAt0030: at(-daysSinceMonday, 0, 30),
      monthAgo: at(-30, 12, 0),
      yesterday: at(-1, 0, 0),
      tomorrow: at(1, 0, 0),
      inSixDays: at(6, 0, 0),
    };
  });
}

// The card whose heading is `title`.
const card = (page, title) => page.getByRole("heading", { name: title, exact: true }).locator("xpath=ancestor::section[1]");

const storedOnboarding = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("quillmark-onboarding") ?? "null"));

test("the cards count local days, the tour opens once and the checklist keeps its steps", async (t) => {
  const browserContext = await context.browser.newContext({ timezoneId: "Europe/Paris" });
  t.after(() => browserContext.close());
  await withPage(t, { ...context, browser: browserContext }, "dashboard-journey", async (page, errors) => {
    const { stack } = context;
    const { email } = await signUpNewAccount(page, stack.url, "tableau");
    // The cookie choice is made on another page: on the dashboard the tour's dialog could cover the notice.
    await page.goto(stack.url + "/tasks");
    await answerCookieNotice(page, "Tout refuser");

    // Work of the last days: the completion at 00:30 today is yesterday evening in UTC, the one
    // at 00:30 on Monday is Sunday evening in UTC.
    const at = await localMoments(page);
    await addDoneTask(page, "Envoyer la facture", at.todayAt0030);
    await addDoneTask(page, "Classer les reçus", at.yesterdayNoon);
    await addDoneTask(page, "Ouvrir la semaine", at.mondayAt0030);
    await addDoneTask(page, "Ancien rapport", at.monthAgo);
    await addTask(page, { title: "Préparer la réunion", priority: "high", due_date: at.tomorrow });
    await addTask(page, { title: "Relire le contrat", priority: "low", status: "in-progress", due_date: at.yesterday });
    await addTask(page, { title: "Appeler le garage", due_date: at.inSixDays });
    const note = await callCore(page, "notes.addNote", { note: { title: "Compte rendu", content: "# Points\n\n**Budget** validé - suite `lundi`" } });

    // A fresh installation: no tour seen, no checklist progress.
    await page.evaluate(() => {
      localStorage.removeItem("quillmark-has-seen-tour");
      localStorage.removeItem("quillmark-onboarding");
    });
    await page.goto(stack.url + "/dashboard");
    await page.getByRole("heading", { name: "Welcome back, " + email.split("@")[0] + "!" }).waitFor();

    // The tour opens by itself on this first visit.
    const welcome = page.getByRole("dialog", { name: "Welcome to Quillmark!" });
    await welcome.waitFor();
    await welcome.getByText("Step 1 of 8").waitFor();
    assert.equal(await welcome.getByRole("button", { name: "Back" }).count(), 0);
    await welcome.getByRole("button", { name: "Next" }).click();
    const second = page.getByRole("dialog", { name: "Your Dashboard" });
    await second.getByText("Step 2 of 8").waitFor();
    assert.equal(await second.getByRole("progressbar").getAttribute("aria-valuenow"), "25");
    await second.getByRole("button", { name: "Back" }).click();
    await welcome.getByRole("button", { name: "Skip tour" }).click();
    await welcome.waitFor({ state: "hidden" });
    assert.equal(await page.evaluate(() => localStorage.getItem("quillmark-has-seen-tour")), "true");

    // Streak and week in local days: today, yesterday and Monday (when it is two days back).
    const streak = at.daysSinceMonday === 2 ? 3 : 2;
    const thisWeek = at.daysSinceMonday === 0 ? 2 : 3;
    await card(page, "Streak").getByText(streak + " days", { exact: true }).waitFor();
    await card(page, "Streak").getByText("Keep it up!", { exact: true }).waitFor();
    await card(page, "Completed").getByText(String(thisWeek), { exact: true }).waitFor();
    await card(page, "Completed").getByText((thisWeek / 4) * 100 + "% of all completed tasks").waitFor();

    await card(page, "Active Tasks").getByText("3", { exact: true }).waitFor();
    await card(page, "Active Tasks").getByText("2 todo · 1 in progress").waitFor();
    for (const level of ["High", "Medium", "Low"]) {
      assert.equal(await card(page, "Priorities").getByRole("progressbar", { name: level }).getAttribute("aria-valuenow"), "33");
    }

    const noteLink = card(page, "Recent Notes").getByRole("link", { name: /^Compte rendu/ });
    assert.equal(await noteLink.getAttribute("href"), "/notes?id=" + note.id);
    assert.match(await noteLink.innerText(), /Points Budget validé\s+suite lundi/);

    const deadlines = card(page, "Upcoming").getByRole("link");
    await until("three deadlines", async () => (await deadlines.count()) === 3);
    const lines = (await deadlines.allInnerTexts()).map((text) => text.split("\n").map((line) => line.trim()).filter(Boolean));
    assert.equal(lines[0][0], "Relire le contrat");
    assert.match(lines[0][1], /^Overdue \(.+ ago\)$/);
    assert.deepEqual(lines[1], ["Préparer la réunion", "Tomorrow"]);
    assert.equal(lines[2][0], "Appeler le garage");
    assert.match(lines[2][1], /^in \d days$/);

    await card(page, "AI Usage").getByText("tokens used").waitFor();
    await card(page, "AI Usage").getByText("of €100").waitFor();
    await card(page, "AI Usage").getByText("Requests today").waitFor();

    // A reload is not a first visit: the page's one-second tour timer passes and nothing opens.
    await page.reload();
    await page.getByRole("heading", { name: /^Welcome back/ }).waitFor();
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1500)));
    assert.equal((await storedOnboarding(page)).state.showWelcomeTour, false);
    assert.equal(await page.getByRole("dialog").count(), 0);

    // The checklist: "Mark Done", "Skip", kept across a reload, reset, gone once the essentials are done.
    const checklist = card(page, "Getting Started with Quillmark");
    const step = (title) => checklist.getByRole("listitem", { name: title });
    await checklist.getByText("0 of 6 completed").waitFor();
    await step("Create your first task").getByRole("button", { name: "Mark Done" }).click();
    await checklist.getByText("1 of 6 completed").waitFor();
    await checklist.getByText("17%", { exact: true }).waitFor();
    assert.equal(await step("Create your first task").getByRole("button").count(), 0);
    assert.equal(await step("Create your first note").getByRole("button", { name: "Skip" }).count(), 0);
    await step("Try AI features").getByRole("button", { name: "Skip" }).click();
    await checklist.getByText("2 of 6 completed").waitFor();
    await checklist.getByText("33%", { exact: true }).waitFor();

    await page.reload();
    await checklist.getByText("2 of 6 completed").waitFor();
    await checklist.getByRole("button", { name: "Reset Progress" }).click();
    await checklist.getByText("0 of 6 completed").waitFor();
    await step("Create your first task").getByRole("button", { name: "Mark Done" }).click();
    await step("Create your first note").getByRole("button", { name: "Mark Done" }).click();
    await checklist.waitFor({ state: "detached" });
    assert.equal((await storedOnboarding(page)).state.isOnboardingComplete, true);

    // A phone: nothing wider than the screen.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => document.documentElement.scrollWidth <= 390);
    assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
  });
});
