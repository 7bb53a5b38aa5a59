// The notes page with 100, 1,000 and 10,000 notes in a real chromium against the web edition:
// time from opening "/notes" to the first card (on a device that must first pull every note
// from the backend, then again once they are stored locally), the DOM nodes of the page with
// the list shown, the state the list received, and the time from a keystroke in the search
// field to the list showing the matches (median of several searches).
// Run from tests/e2e: cd tests/e2e && QUILL_BIN_DIR=../../build node ../../bench/ui/notes-list.mjs
import { randomUUID } from "node:crypto";
import { launchBrowser } from "../../tests/e2e/support/browser.mjs";
import { signUpNewAccount } from "../../tests/e2e/support/journey.mjs";
import { signInElsewhere } from "../../tests/e2e/support/other-device.mjs";
import { startStack } from "../../tests/e2e/support/processes.mjs";

const sizes = (process.env.SIZES ?? "100,1000,10000").split(",").map(Number);
const kChunk = 2000;
const kSearches = ["Note 7", "Note 42", "réunion 12", "Note 9999"];

function noteRows(count, userId) {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => ({
    id: randomUUID(), user_id: userId, title: "Note " + i, version: 1, content_format: "blocks",
    content: "## Compte rendu de la réunion " + i + "\n\n" + "Des idées, des décisions et des tâches. ".repeat(8),
    created_at: new Date(now - i * 60000).toISOString(), updated_at: new Date(now - i * 60000).toISOString(),
  }));
}

const expectedMatches = (count, text) => {
  const needle = text.toLowerCase();
  let matches = 0;
  for (let i = 0; i < count; ++i) {
    if (("Note " + i).toLowerCase().includes(needle) || ("compte rendu de la réunion " + i).includes(needle)) ++matches;
  }
  return matches;
};

async function timeToFirstCard(page, url) {
  const started = Date.now();
  await page.goto(url + "/notes");
  await page.locator('[role="listitem"]').first().waitFor();
  return Date.now() - started;
}

async function searchTime(page, count, text) {
  const search = page.getByLabel("Rechercher une note");
  await search.fill("");
  await page.waitForFunction((n) => document.querySelector('[role="listitem"]')?.getAttribute("aria-setsize") === String(n), count);
  const expected = expectedMatches(count, text);
  const started = Date.now();
  await search.fill(text);
  await page.waitForFunction((n) => {
    const item = document.querySelector('[role="listitem"]');
    return n === 0 ? document.body.innerText.includes("Aucune note trouvée") : item?.getAttribute("aria-setsize") === String(n);
  }, expected, { polling: "raf", timeout: 60000 });
  return Date.now() - started;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const stack = await startStack();
const browser = await launchBrowser();
const results = [];
try {
  for (const count of sizes) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.setDefaultTimeout(120000);
    const account = await signUpNewAccount(page, stack.url, "bench" + count);
    const elsewhere = await signInElsewhere(stack.backendUrl, stack.anonKey, account.email, account.password);
    const rows = noteRows(count, elsewhere.userId);
    for (let i = 0; i < rows.length; i += kChunk) await elsewhere.addNotes(rows.slice(i, i + kChunk));

    const pulled = await timeToFirstCard(page, stack.url);
    await page.waitForFunction((n) => document.querySelector('[role="listitem"]')?.getAttribute("aria-setsize") === String(n), count);
    const local = await timeToFirstCard(page, stack.url);
    await page.waitForFunction((n) => document.querySelector('[role="listitem"]')?.getAttribute("aria-setsize") === String(n), count);
    const nodes = await page.evaluate(() => document.getElementsByTagName("*").length);
    await new Promise((resolve) => setTimeout(resolve, Number(process.env.SETTLE_MS ?? 0)));
    const [stateBytes, stateMs] = await page.evaluate(async () => {
      const csrf = decodeURIComponent(document.cookie.split("; ").find((c) => c.startsWith("quill_csrf="))?.split("=")[1] ?? "");
      const started = performance.now();
      const response = await fetch("/rpc", {
        method: "POST", credentials: "same-origin",
        headers: { "Content-Type": "application/json", "X-Quill-CSRF": csrf },
        body: JSON.stringify({ method: "notes.getState", args: {} }),
      });
      const text = await response.text();
      JSON.parse(text);
      return [text.length, Math.round(performance.now() - started)];
    });
    const searches = [];
    for (const text of kSearches) searches.push(await searchTime(page, count, text));
    results.push({ count, pulled, local, nodes, stateBytes, search: median(searches) });
    console.log(`${count} notes: first card ${pulled} ms (pulled from the backend), ${local} ms (stored locally); ` +
      `${nodes} DOM nodes; list state ${(stateBytes / 1e6).toFixed(2)} MB read in ${stateMs} ms; search keystroke to list ${median(searches)} ms (median of ${searches.length})`);
    await page.close();
  }
  const base = results[0];
  for (const r of results.slice(1)) {
    console.log(`${r.count} vs ${base.count}: first card (local) ×${(r.local / base.local).toFixed(2)}, DOM nodes ×${(r.nodes / base.nodes).toFixed(2)}, ` +
      `search ×${(r.search / base.search).toFixed(2)} for ×${r.count / base.count} notes`);
  }
} finally {
  await browser.close();
  await stack.stop();
}
