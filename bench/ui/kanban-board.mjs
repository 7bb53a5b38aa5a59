// The kanban board with 200 and 2,000 cards in a real chromium against the web edition: the time
// from opening "/kanban" to every card drawn (on a device that must first pull the tasks from the
// backend, then again once they are stored locally), the DOM nodes of the page, the time from
// picking a card up with the keyboard to the drag being live, and what one move costs: the time
// from the drop to the card shown in its new column and the bytes that crossed the bridge for it
// (calls and their answers, and the events the page received), which should be one record's
// worth whatever the size of the board. Growth from the smaller board to the larger one last.
// Run from tests/e2e: cd tests/e2e && QUILL_BIN_DIR=../../build node ../../bench/ui/kanban-board.mjs
import { randomUUID } from "node:crypto";
import { launchBrowser } from "../../tests/e2e/support/browser.mjs";
import { answerCookieNotice, callCore, signUpNewAccount } from "../../tests/e2e/support/journey.mjs";
import { signInElsewhere } from "../../tests/e2e/support/other-device.mjs";
import { startStack } from "../../tests/e2e/support/processes.mjs";

const sizes = (process.env.SIZES ?? "200,2000").split(",").map(Number);
const kChunk = 1000;

// Counts the bytes of every event message the page's EventSource receives.
function countEventBytes() {
  window.__eventBytes = 0;
  const Native = window.EventSource;
  window.EventSource = class extends Native {
    constructor(...args) {
      super(...args);
      super.addEventListener("message", (message) => { window.__eventBytes += message.data.length; });
    }
  };
}

function taskRows(count, userId, boardId, columns) {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => {
    const column = columns[i % columns.length];
    return {
      id: randomUUID(), user_id: userId, title: "Carte " + i, description: i % 2 ? "Une description de la carte " + i : null,
      status: column.title === "Done" ? "done" : column.title === "In Progress" ? "in-progress" : "todo",
      priority: ["low", "medium", "high"][i % 3], tags: i % 5 ? [] : ["client"], ai_generated: false, ai_prompts: [],
      board_id: boardId, column_id: column.id, board_position: Math.floor(i / columns.length), version: 1,
      created_at: new Date(now - i * 60000).toISOString(), updated_at: new Date(now - i * 60000).toISOString(),
    };
  });
}

// Every card is on the board once the columns' counts add up to them and cards are drawn; a long
// column draws only the cards near its visible part, so the cards drawn are not counted.
const cardsShown = (page, count) => page.waitForFunction((n) => {
  const counts = [...document.querySelectorAll("section[aria-label] > header")]
    .map((header) => Number(/(\d+)(?: \/ \d+)?$/.exec(header.textContent.trim())?.[1] ?? 0));
  return counts.reduce((sum, c) => sum + c, 0) === n && document.querySelectorAll('[aria-label^="Déplacer "]').length > 0;
}, count, { polling: 100, timeout: 180000 });

async function timeToAllCards(page, url, count) {
  const started = Date.now();
  await page.goto(url + "/kanban");
  await cardsShown(page, count);
  return Date.now() - started;
}

// Keeps every text the drag layer tells screen readers: each replaces the last, sometimes within
// a frame (a card shown in the next column at once lies under the dragged one), too soon to be
// read from the page.
function keepAnnouncements() {
  window.__announced = [];
  new MutationObserver(() => {
    for (const region of document.querySelectorAll("[aria-live]")) if (region.textContent) window.__announced.push(region.textContent);
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Waits for the drag layer to have told screen readers one of `texts`.
const announced = (page, ...texts) => page.waitForFunction((texts) => window.__announced
  .some((said) => texts.some((text) => said.includes(text))), texts, { polling: "raf", timeout: 60000 });

const stack = await startStack();
const browser = await launchBrowser();
const results = [];
try {
  for (const count of sizes) {
    const page = await browser.newPage({ viewport: { width: 1600, height: 900 } });
    page.setDefaultTimeout(180000);
    await page.addInitScript(countEventBytes);
    await page.addInitScript(keepAnnouncements);
    const account = await signUpNewAccount(page, stack.url, "kanban" + count);
    await page.goto(stack.url + "/kanban");
    await answerCookieNotice(page, "Tout refuser");
    const board = await callCore(page, "boards.createFromTemplate", { templateType: "kanban" });
    const columns = (await callCore(page, "columns.getState")).columns.filter((c) => c.board_id === board.id)
      .sort((a, b) => a.position - b.position);
    const elsewhere = await signInElsewhere(stack.backendUrl, stack.anonKey, account.email, account.password);
    const rows = taskRows(count, elsewhere.userId, board.id, columns);
    for (let i = 0; i < rows.length; i += kChunk) await elsewhere.addRows("tasks", rows.slice(i, i + kChunk));

    const pulled = await timeToAllCards(page, stack.url, count);
    const local = await timeToAllCards(page, stack.url, count);
    const nodes = await page.evaluate(() => document.getElementsByTagName("*").length);

    // One move: the first card of "To Do" to "In Progress" with the keyboard.
    const title = rows[0].title;
    const grip = page.getByRole("button", { name: "Déplacer " + title, exact: true });
    await grip.focus();
    let started = Date.now();
    await page.keyboard.press("Space");
    await announced(page, `Carte « ${title} » sur`);
    const pickUp = Date.now() - started;
    await page.keyboard.press("ArrowRight");
    // Over the column's first card (rows[1]) or the column itself.
    await announced(page, `Carte « ${title} » sur « ${rows[1].title} »`, `Carte « ${title} » sur « In Progress »`);
    const calls = [];
    const onResponse = async (response) => {
      if (!response.url().endsWith("/rpc")) return;
      const body = await response.text().catch(() => "");
      calls.push({ method: JSON.parse(response.request().postData() ?? "{}").method, bytes: (response.request().postData() ?? "").length + body.length });
    };
    page.on("response", onResponse);
    await page.evaluate(() => { window.__eventBytes = 0; });
    started = Date.now();
    await page.keyboard.press("Space");
    await page.getByRole("region", { name: "In Progress", exact: true }).getByRole("button", { name: "Déplacer " + title, exact: true }).waitFor();
    const drop = Date.now() - started;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    page.off("response", onResponse);
    const eventBytes = await page.evaluate(() => window.__eventBytes);
    const callBytes = calls.reduce((sum, call) => sum + call.bytes, 0);
    results.push({ count, pulled, local, nodes, pickUp, drop, callBytes, eventBytes });
    console.log(`${count} cards: all drawn ${pulled} ms (pulled from the backend), ${local} ms (stored locally); ${nodes} DOM nodes; ` +
      `keyboard pick-up ${pickUp} ms; one move: drop to shown ${drop} ms, ${calls.length} calls (${calls.map((c) => c.method).join(", ")}) ` +
      `${callBytes} bytes, events ${eventBytes} bytes`);
    await page.close();
  }
  const base = results[0];
  for (const r of results.slice(1)) {
    console.log(`${r.count} vs ${base.count} cards (×${r.count / base.count}): all drawn (local) ×${(r.local / base.local).toFixed(2)}, ` +
      `DOM nodes ×${(r.nodes / base.nodes).toFixed(2)}, pick-up ×${(r.pickUp / base.pickUp).toFixed(2)}, drop ×${(r.drop / base.drop).toFixed(2)}, ` +
      `bytes of one move ×${((r.callBytes + r.eventBytes) / (base.callBytes + base.eventBytes)).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await stack.stop();
}
