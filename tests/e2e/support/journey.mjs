// What every journey shares: one stack (backend, relay, web edition) and one browser for the
// file, and a page per test whose failure leaves a screenshot, the page's errors and the last
// process log lines in the test report.
import { mkdir } from "node:fs/promises";
import { after, before } from "node:test";
import { collectPageErrors, launchBrowser } from "./browser.mjs";
import { startStack } from "./processes.mjs";

export const kWaitMs = 15000;

// Starts the stack and the browser before the file's tests and stops them after; returns an
// object whose `stack` is set once started.
export function useStack() {
  const context = { stack: null, browser: null };
  before(async () => {
    context.stack = await startStack();
    context.browser = await launchBrowser();
  });
  after(async () => {
    await context.browser?.close();
    await context.stack?.stop();
  });
  return context;
}

// Runs body(page, errors) on a fresh page; on failure records the evidence under `name`.
export async function withPage(t, context, name, body) {
  const page = await context.browser.newPage();
  page.setDefaultTimeout(kWaitMs);
  const errors = collectPageErrors(page);
  try {
    await body(page, errors);
  } catch (error) {
    await mkdir("artifacts", { recursive: true });
    await page.screenshot({ path: "artifacts/" + name + "-failure.png" }).catch(() => {});
    for (const line of errors) t.diagnostic("page: " + line);
    for (const line of context.stack.logs().slice(-80)) t.diagnostic("process: " + line);
    throw error;
  } finally {
    await page.close();
  }
}
