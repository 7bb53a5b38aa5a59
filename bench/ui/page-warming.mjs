// Time from choosing a page in the "Pages" menu to its heading being shown, in the web edition
// with a real browser: "cold" when the page's code has not been fetched yet (chosen at once
// after the dashboard starts), "warm" when the dashboard has already warmed its related pages
// (chosen 3 s after it starts). Each try runs in a fresh browser profile. Prints the medians of RUNS tries each and their ratio.
// Run from tests/e2e (it uses that folder's playwright-core and stack helpers):
//   cd tests/e2e && QUILL_BIN_DIR=../../build node ../../bench/ui/page-warming.mjs
import { signUpNewAccount } from "../../tests/e2e/support/journey.mjs";
import { launchBrowser } from "../../tests/e2e/support/browser.mjs";
import { startStack } from "../../tests/e2e/support/processes.mjs";

const runs = Number(process.env.RUNS ?? 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In a fresh browser profile (nothing cached, no cookie choice to make), signs up, waits
// `waitMs` on the dashboard, then times the move to the notes page.
async function timeToNotes(browser, url, waitMs) {
  const context = await browser.newContext();
  await context.addInitScript(() => localStorage.setItem("quillmark-cookie-consent", "true"));
  const page = await context.newPage();
  try {
    await signUpNewAccount(page, url, "bench");
    await page.getByRole("button", { name: "Dashboard" }).waitFor();
    await page.waitForTimeout(waitMs);
    await page.getByRole("button", { name: "Dashboard" }).click();
    const started = await page.evaluate(() => performance.now());
    await page.getByRole("menu", { name: "Pages" }).getByRole("menuitem", { name: "Notes" }).click();
    await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
    return (await page.evaluate(() => performance.now())) - started;
  } finally {
    await context.close();
  }
}

const stack = await startStack();
const browser = await launchBrowser();
try {
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; ++i) {
    cold.push(await timeToNotes(browser, stack.url, 0));
    warm.push(await timeToNotes(browser, stack.url, 3000));
  }
  const coldMs = median(cold);
  const warmMs = median(warm);
  console.log(`cold ${coldMs.toFixed(1)} ms, warm ${warmMs.toFixed(1)} ms (medians of ${runs}), warm/cold ${(warmMs / coldMs).toFixed(2)}`);
} finally {
  await browser.close();
  await stack.stop();
}
