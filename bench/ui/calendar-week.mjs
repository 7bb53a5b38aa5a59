// The calendar's week view with 500 and 5,000 time blocks in one week, in a real chromium
// against the web edition. The blocks are made through the core (timeblocks.addTimeBlock from
// the page) in the current week, 07:00-21:00, 30 to 120 minutes long, so most overlap. Figures:
// the time from the "Week" button to every block of the week drawn (events asked of the core,
// turned into the grid's events and laid out), then "Next" (the empty following week drawn) and
// "Previous" (back to every block drawn), medians of a few rounds, and the DOM nodes of the
// page in week view. Growth from the smaller week to the larger one last.
// Run from tests/e2e: cd tests/e2e && QUILL_BIN_DIR=../../build node ../../bench/ui/calendar-week.mjs
// (SIZES=500,5000 ROUNDS=3 to change them; QUILL_UI_PACK names the UI pack as for the journeys).
import { launchBrowser } from "../../tests/e2e/support/browser.mjs";
import { answerCookieNotice, callCore, signUpNewAccount } from "../../tests/e2e/support/journey.mjs";
import { startStack } from "../../tests/e2e/support/processes.mjs";

const sizes = (process.env.SIZES ?? "500,5000").split(",").map(Number);
const rounds = Number(process.env.ROUNDS ?? 3);
const kParallel = 25;

// Makes `count` blocks in this week (Monday first) from the page, kParallel calls at a time.
function seedBlocks(page, count) {
  return page.evaluate(async ([count, parallel]) => {
    const monday = new Date();
    monday.setHours(0, 0, 0, 0);
    monday.setDate(monday.getDate() - ((monday.getDay() + 6) % 7));
    const csrf = decodeURIComponent(document.cookie.split("; ").find((c) => c.startsWith("quill_csrf="))?.split("=")[1] ?? "");
    const add = async (i) => {
      const start = new Date(monday);
      start.setDate(monday.getDate() + (i % 7));
      start.setHours(7 + ((i * 7) % 14), ((i * 13) % 4) * 15);
      const end = new Date(start.getTime() + (30 + ((i * 11) % 4) * 30) * 60_000);
      const block = { title: "Bloc " + i, start_time: start.toISOString(), end_time: end.toISOString(),
        color: ["#3b82f6", "#8b5cf6", "#10b981", "#f59e0b"][i % 4], is_locked: false, is_recurring: false };
      const reply = await (await fetch("/rpc", {
        method: "POST", credentials: "same-origin", headers: { "Content-Type": "application/json", "X-Quill-CSRF": csrf },
        body: JSON.stringify({ method: "timeblocks.addTimeBlock", args: { block } }),
      })).json();
      if (!reply.ok) throw new Error(reply.error?.message);
    };
    for (let i = 0; i < count; i += parallel) {
      await Promise.all(Array.from({ length: Math.min(parallel, count - i) }, (_, k) => add(i + k)));
    }
  }, [count, kParallel]);
}

const eventsDrawn = (page, count) => page.waitForFunction((n) => document.querySelectorAll(".rbc-time-content .rbc-event").length === n,
  count, { polling: "raf", timeout: 180000 });

// Clicks a button and waits until the week grid shows `count` blocks; returns the ms taken. The
// button is found before the clock starts: finding it by its name reads the whole page.
async function timed(page, button, count) {
  const handle = await page.getByRole("button", { name: button, exact: true }).elementHandle();
  const started = Date.now();
  await handle.evaluate((element) => element.click());
  await eventsDrawn(page, count);
  return Date.now() - started;
}

// Waits until every block made has been sent to the backend: until then each one sent changes
// the page's list, and the calendar asks for its events again.
async function allSent(page) {
  for (;;) {
    const status = await callCore(page, "sync.getState");
    if (status.pending === 0 && !status.isSyncing) return;
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const stack = await startStack();
const browser = await launchBrowser();
const results = [];
try {
  for (const count of sizes) {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    page.setDefaultTimeout(180000);
    await signUpNewAccount(page, stack.url, "calendar" + count);
    await page.goto(stack.url + "/dashboard");
    await answerCookieNotice(page, "Tout refuser");
    const started = Date.now();
    await seedBlocks(page, count);
    await allSent(page);
    const seeding = Date.now() - started;
    const stored = (await callCore(page, "timeblocks.getState")).timeblocks.length;
    if (stored !== count) throw new Error(`${stored} blocks stored instead of ${count}`);

    const week = [];
    const next = [];
    const back = [];
    let nodes = 0;
    for (let round = 0; round < rounds; ++round) {
      // A fresh page each round: the calendar opens on its month view.
      await page.goto(stack.url + "/calendar");
      await page.locator(".rbc-month-view .rbc-event").first().waitFor();
      await allSent(page);
      week.push(await timed(page, "Week", count));
      nodes = await page.evaluate(() => document.getElementsByTagName("*").length);
      next.push(await timed(page, "Next", 0));
      back.push(await timed(page, "Previous", count));
    }
    const result = { count, seeding, week: median(week), next: median(next), back: median(back), nodes };
    results.push(result);
    console.log(`${count} blocks (made and sent in ${seeding} ms): week view drawn ${result.week} ms, next week ${result.next} ms, ` +
      `back ${result.back} ms (medians of ${rounds}: ${week.join("/")}, ${next.join("/")}, ${back.join("/")}); ${nodes} DOM nodes in week view`);
    await page.close();
  }
  const base = results[0];
  for (const r of results.slice(1)) {
    console.log(`${r.count} vs ${base.count} blocks (×${r.count / base.count}): week ×${(r.week / base.week).toFixed(2)}, ` +
      `next ×${(r.next / base.next).toFixed(2)}, back ×${(r.back / base.back).toFixed(2)}, DOM nodes ×${(r.nodes / base.nodes).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await stack.stop();
}
