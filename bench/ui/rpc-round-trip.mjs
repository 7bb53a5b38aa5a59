// Bridge round trip in the web edition as the page makes it: POST /rpc from the browser (the
// page's own origin, session and CSRF cookies) → core → reply, for "app.version", timed call by
// call with performance.now() in a real chromium. Prints the median and 90th percentile.
// Run from tests/e2e: cd tests/e2e && QUILL_BIN_DIR=../../build node ../../bench/ui/rpc-round-trip.mjs
import { launchBrowser } from "../../tests/e2e/support/browser.mjs";
import { startStack } from "../../tests/e2e/support/processes.mjs";

const calls = Number(process.env.CALLS ?? 2000);
const stack = await startStack();
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(stack.url + "/");
  const micros = await page.evaluate(async (count) => {
    const csrf = decodeURIComponent(document.cookie.split("; ").find((c) => c.startsWith("quill_csrf="))?.split("=")[1] ?? "");
    const times = [];
    for (let i = 0; i < count; ++i) {
      const started = performance.now();
      const response = await fetch("/rpc", {
        method: "POST", credentials: "same-origin",
        headers: { "Content-Type": "application/json", "X-Quill-CSRF": csrf },
        body: JSON.stringify({ method: "app.version", args: {} }),
      });
      const reply = await response.json();
      if (!reply.ok) throw new Error(JSON.stringify(reply));
      times.push((performance.now() - started) * 1000);
    }
    return times.sort((a, b) => a - b);
  }, calls);
  const at = (share) => micros[Math.floor(share * (micros.length - 1))].toFixed(0);
  console.log(`web edition app.version round trip: p50 ${at(0.5)} us, p90 ${at(0.9)} us (${calls} calls)`);
} finally {
  await browser.close();
  await stack.stop();
}
