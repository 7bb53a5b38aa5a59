// Launches Debian's chromium headless through playwright-core, with the flags that keep it
// quiet and offline apart from the pages under test. One browser per journey.
import { chromium } from "playwright-core";

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.QUILL_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run", "--disable-quic"],
  });
}

// Records page errors and console errors of a page, for an assertion at the end.
export function collectPageErrors(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push("pageerror: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error" && !/favicon/.test(message.text())) errors.push("console: " + message.text());
  });
  return errors;
}
