// Journey through the analytics page in a real browser set to Paris time, against a real
// backend on loopback: tasks completed today (at 23:30 UTC the evening before, already today in
// Paris), yesterday late in the evening and three days ago, one completed then moved back to
// todo, and open ones; the figure cards (rate, streak counted in local days, today's figures),
// the high-priority advice, and the three tabs with their charts and figures.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, runCommand, signUpNewAccount, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

function addTask(page, fields) {
  return callCore(page, "tasks.addTask", {
    task: { status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [], ...fields },
  });
}

// Completion instants computed by the browser's clock in its own time zone.
const completionTimes = (page) => page.evaluate(() => {
  const localDay = (daysBack, hours, minutes) => {
    const day = new Date();
    day.setDate(day.getDate() - daysBack);
    day.setHours(hours, minutes, 0, 0);
    return day;
  };
  const today = localDay(0, 12, 0);
  return {
    // 23:30 UTC on the day before today's local date: 00:30 or 01:30 today in Paris.
    todayFromUtcEvening: new Date(Date.UTC(today.getFullYear(), today.getMonth(), today.getDate() - 1, 23, 30)).toISOString(),
    yesterdayLate: localDay(1, 23, 30).toISOString(),
    threeDaysAgo: localDay(3, 12, 0).toISOString(),
  };
});

// The card titled `title`, once it shows `value` as a whole line.
function card(scope, title, value) {
  return scope.locator("section")
    .filter({ has: scope.getByRole("heading", { name: title, exact: true }) })
    .filter({ has: scope.getByText(value, { exact: true }) });
}

async function expectCard(scope, title, value, caption) {
  const found = card(scope, title, value);
  await found.waitFor();
  assert.match(await found.innerText(), caption);
}

// The stack's browser, each page in Paris time.
const inParis = () => ({ ...context, browser: { newPage: () => context.browser.newPage({ timezoneId: "Europe/Paris" }) } });

test("the analytics page counts local days and shows its figures by tab", async (t) => withPage(t, inParis(), "analytics-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "analytics");
  const times = await completionTimes(page);
  await addTask(page, { title: "Rapport mensuel", priority: "high", status: "done", completed_at: times.todayFromUtcEvening });
  await addTask(page, { title: "Relire le contrat", ai_generated: true, status: "done", completed_at: times.yesterdayLate });
  await addTask(page, { title: "Préparer la réunion", priority: "low", ai_generated: true, status: "done", completed_at: times.threeDaysAgo });
  await addTask(page, { title: "Appeler le client", priority: "high" });
  await addTask(page, { title: "Mettre à jour le site", ai_generated: true, status: "in-progress" });
  const reopened = await addTask(page, { title: "Classer les factures", priority: "high" });
  await callCore(page, "tasks.updateTask", { id: reopened, changes: { status: "done" } });
  await callCore(page, "tasks.updateTask", { id: reopened, changes: { status: "todo" } });
  const kept = (await callCore(page, "tasks.getState")).tasks.find((task) => task.id === reopened);
  assert.ok(kept.completed_at, "a task moved back to todo keeps its completion time");

  // The page computes once when it opens: wait for the task list to hold the last change first.
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("article", { name: "Classer les factures", exact: true }).waitFor();
  await runCommand(page, "stats", "Go to Analytics");
  await page.waitForURL(/\/analytics$/);
  await page.getByRole("heading", { name: "Analytics", level: 1 }).waitFor();
  await page.getByText("Suivez votre productivité et obtenez des insights personnalisés").waitFor();
  assert.equal(await page.title(), "Analytics | Quillmark");

  // 3 of 6 done; today, yesterday and three days ago make a streak of 2; the reopened task
  // counts in no rate and not in today's completions.
  await expectCard(page, "Taux de Complétion", "50%", /3\/6 tâches/);
  await expectCard(page, "Série Actuelle", "2 jours", /Record: 2 jours/);
  await expectCard(page, "Aujourd'hui", "1", /6 créées/);
  await page.getByRole("heading", { name: "Temps Moyen" }).waitFor();

  // 50 % says nothing; one high-priority task done of three draws the warning.
  const insights = page.locator("section", { has: page.getByRole("heading", { name: "Insights de Productivité" }) });
  await insights.getByText("Recommandations basées sur vos données").waitFor();
  assert.deepEqual(await insights.getByRole("listitem").allInnerTexts(),
    ["⚠️ Vos tâches haute priorité ne sont pas complétées. Concentrez-vous sur celles-ci en premier."]);

  // "Activité" is open first, with its line chart and legend.
  const tabs = page.getByRole("tablist", { name: "Vues des analytics" });
  assert.equal(await tabs.getByRole("tab", { name: "Activité" }).getAttribute("aria-selected"), "true");
  const activity = page.locator("section", { has: page.getByRole("heading", { name: "Activité des 30 derniers jours" }) });
  await activity.getByText("Tâches créées et complétées par jour").waitFor();
  await activity.locator(".recharts-line").first().waitFor();
  assert.deepEqual(await activity.locator(".recharts-legend-item-text").allInnerTexts(), ["Créées", "Complétées"]);

  await tabs.getByRole("tab", { name: "Priorités" }).click();
  const byPriority = page.locator("section", { has: page.getByRole("heading", { name: "Distribution par Priorité" }) });
  await byPriority.getByText("Répartition et taux de complétion par priorité").waitFor();
  await byPriority.locator(".recharts-bar-rectangle").first().waitFor();
  assert.deepEqual(await byPriority.locator(".recharts-legend-item-text").allInnerTexts(), ["Total", "Complétées"]);
  await expectCard(page, "Low", "100%", /1\/1 complétées/);
  await expectCard(page, "Medium", "50%", /1\/2 complétées/);
  await expectCard(page, "High", "33%", /1\/3 complétées/);

  await tabs.getByRole("tab", { name: "IA vs Manuel" }).click();
  await expectCard(page, "Tâches Générées par IA", "67%", /2\/3 complétées/);
  await expectCard(page, "Tâches Manuelles", "33%", /1\/3 complétées/);
  const comparison = page.locator("section", { has: page.getByRole("heading", { name: "Comparaison IA vs Manuel" }) });
  await comparison.getByText("Distribution et efficacité des tâches").waitFor();
  await comparison.locator(".recharts-bar-rectangle").first().waitFor();

  // On a phone-wide window nothing runs past the right edge.
  await page.setViewportSize({ width: 390, height: 844 });
  await comparison.locator(".recharts-bar-rectangle").first().waitFor();
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), "the page fits 390 px");

  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
