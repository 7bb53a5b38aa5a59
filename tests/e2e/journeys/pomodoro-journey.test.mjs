// Journey through the pomodoro timer in a real browser, against a real backend on loopback: the
// shortest work period set and started from the header's "Minuteur" dialog runs out by itself,
// is notified, and shows on the statistics page as one completed session (100 %); then a short
// break started from that page is paused and resumed from the header and is still a short
// break in the focus screen (green ring), and stopping it there records nothing; last, the
// page's keys start, pause and stop the timer.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, kWaitMs, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

const shortBreakGreen = "rgb(16, 185, 129)";
const pausedYellow = "rgb(234, 179, 8)";

// A browser context allowed to notify, in which every notification's title is also kept in
// `window.__notified` (the constructor is wrapped in a proxy before the app starts).
async function contextKeepingNotifications(browser, url) {
  const browserContext = await browser.newContext();
  await browserContext.grantPermissions(["notifications"], { origin: url });
  await browserContext.addInitScript(() => {
    window.__notified = [];
    if (!("Notification" in window)) return;
    window.Notification = new Proxy(window.Notification, {
      construct: (target, args) => {
        window.__notified.push(args[0]);
        return Reflect.construct(target, args);
      },
    });
  });
  return browserContext;
}

const headerTimer = (page) => page.getByRole("banner").getByRole("timer", { name: "Temps restant" });
const secondsOf = (clock) => {
  const [minutes, seconds] = clock.trim().split(":").map(Number);
  return minutes * 60 + seconds;
};

// The text of the card titled `title` that shows `expected` as a whole line ("Taux de
// complétion" titles both a figure and a chart).
async function figure(page, title, expected) {
  const card = page.locator("section")
    .filter({ has: page.getByRole("heading", { name: title, exact: true }) })
    .filter({ has: page.getByText(expected, { exact: true }) });
  await card.waitFor();
  return card.innerText();
}

test("a one-minute work period runs out and counts; a paused and resumed break stays a break and records nothing", async (t) => {
  const browserContext = await contextKeepingNotifications(context.browser, context.stack.url);
  t.after(() => browserContext.close());
  await withPage(t, { ...context, browser: browserContext }, "pomodoro-journey", async (page, errors) => {
    const { stack } = context;
    await signUpNewAccount(page, stack.url, "pomodoro");
    await page.goto(stack.url + "/dashboard");
    await answerCookieNotice(page, "Tout refuser");

    // The shortest settings, through the header's dialog; "Démarrer" starts work at once.
    await page.getByRole("button", { name: "Pomodoro Timer" }).click();
    const dialog = page.getByRole("dialog", { name: "Minuteur" });
    await dialog.getByLabel("Durée de travail (min)").fill("1");
    await dialog.getByLabel("Pause courte").fill("1");
    await dialog.getByRole("button", { name: "Démarrer" }).click();
    await dialog.waitFor({ state: "hidden" });
    const left = secondsOf(await headerTimer(page).innerText());
    assert.ok(left > 0 && left <= 60, "one minute at most is left: " + left);

    // With breaks started by hand, the timer goes idle when the minute is over.
    await page.getByRole("button", { name: "Pomodoro Timer" }).waitFor({ timeout: (left + 10) * 1000 });
    await until("the end of work notified", async () =>
      (await page.evaluate(() => window.__notified)).includes("✅ Session de travail terminée !"));
    const sessions = await until("the session recorded", async () => {
      const list = await callCore(page, "pomodoro.getSessions", {});
      return list.length > 0 && list;
    });
    assert.equal(sessions.length, 1);
    assert.equal(sessions[0].duration_minutes, 1);
    assert.equal(sessions[0].was_interrupted, false);

    await page.goto(stack.url + "/pomodoro");
    await page.getByRole("heading", { name: "Statistiques Pomodoro" }).waitFor();
    assert.match(await figure(page, "Total sessions", "1"), /0 heures/);
    assert.match(await figure(page, "Taux de complétion", "100%"), /1\/1 complétées/);
    assert.match(await figure(page, "Aujourd'hui", "1"), /1 minutes/);
    const recent = page.locator("section", { has: page.getByRole("heading", { name: "Sessions récentes" }) });
    await recent.getByText("Complétée", { exact: true }).waitFor();

    // A short break from the page, paused from the header: its time stands still.
    await page.getByRole("button", { name: "Pause courte", exact: true }).click();
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    await page.getByRole("button", { name: "Reprendre", exact: true }).waitFor();
    const pausedAt = await headerTimer(page).innerText();
    await page.waitForTimeout(1500);
    assert.equal(await headerTimer(page).innerText(), pausedAt);
    assert.equal(await page.getByRole("button", { name: "Pause courte", exact: true }).count(), 0, "no break is offered while one runs");

    // The focus screen shows the pause, then the same break once resumed, in green.
    await page.getByRole("button", { name: "Mode Focus" }).click();
    const focus = page.getByRole("dialog", { name: "Paused" });
    await focus.waitFor();
    const arc = focus.locator("[data-ring-arc]");
    assert.equal(await arc.evaluate((element) => getComputedStyle(element).stroke), pausedYellow);
    await focus.getByRole("button", { name: "Resume Session" }).click();
    const onBreak = page.getByRole("dialog", { name: "Short Break" });
    await onBreak.getByText("Take a deep breath.").waitFor();
    assert.equal(await onBreak.locator("[data-ring-arc]").evaluate((element) => getComputedStyle(element).stroke), shortBreakGreen);
    await until("the break running on", async () =>
      secondsOf(await onBreak.getByRole("timer").innerText()) < secondsOf(pausedAt), kWaitMs);

    // Stopping a break records nothing.
    await onBreak.getByRole("button", { name: "Stop Session" }).click();
    const ready = page.getByRole("dialog", { name: "Ready" });
    await ready.getByText("Start a session.").waitFor();
    await page.keyboard.press("Escape");
    await ready.waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Pomodoro Timer" }).waitFor();
    await page.waitForTimeout(1000);
    assert.equal((await callCore(page, "pomodoro.getSessions", {})).length, 1);
    assert.match(await figure(page, "Total sessions", "1"), /heures/);

    // The page's keys: Space starts work and pauses it, R stops the timer.
    await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
    await page.keyboard.press("Space");
    await page.getByRole("button", { name: "Pause", exact: true }).waitFor();
    await page.keyboard.press("Space");
    await page.getByRole("button", { name: "Reprendre", exact: true }).waitFor();
    await page.keyboard.press("r");
    await page.getByRole("button", { name: "Pomodoro Timer" }).waitFor();

    assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
  });
});
