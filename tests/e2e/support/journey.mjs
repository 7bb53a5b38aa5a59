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
// `hostArgs()`, when given, is awaited for the web edition's extra options as the stack starts.
export function useStack({ hostArgs } = {}) {
  const context = { stack: null, browser: null };
  before(async () => {
    context.stack = await startStack({ hostArgs: hostArgs ? await hostArgs() : [] });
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

// Signs up a fresh account (the test backend confirms at once) and waits for the workspace;
// returns its credentials.
export async function signUpNewAccount(page, url, name) {
  const email = name + "." + Date.now() + "@exemple.fr";
  const password = "motdepasse-solide";
  await page.goto(url + "/signup");
  await answerCookieNotice(page, "Fermer");
  // As if this browser had already shown the dashboard's welcome tour, which would otherwise
  // open over the dashboard a second after it appears.
  await page.evaluate(() => localStorage.setItem("quillmark-has-seen-tour", "true"));
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe").fill(password);
  await page.getByRole("button", { name: "Créer un compte" }).click();
  await page.waitForURL(/\/(verify-email\?email=|dashboard)/);
  return { email, password };
}

// Polls `check` every 250 ms until it returns a truthy value (returned), or fails after
// `timeoutMs` naming `what`.
export async function until(what, check, timeoutMs = kWaitMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// On the notes page: writes a blank note, waits for its automatic save and goes back to the list.
export async function writeNote(page, title, text) {
  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Note vierge/ }).click();
  await page.getByLabel("Titre").fill(title);
  await typeInEditor(page, text);
  await page.getByText("Enregistré à l'instant").waitFor();
  await page.getByRole("button", { name: "Retour" }).click();
}

// Types `text` at the end of the open note's block editor, as keystrokes (the editor turns
// "# ", "- ", "[] " at the start of a line into blocks).
export async function typeInEditor(page, text) {
  await page.getByLabel("Contenu de la note").click();
  await page.keyboard.press("Control+End");
  await page.keyboard.type(text);
}

// Waits for the cookie notice (shown a second after a page starts, unless a choice is already
// recorded) and presses one of its buttons, so that it covers nothing the journey clicks next.
export async function answerCookieNotice(page, button) {
  if (await page.evaluate(() => localStorage.getItem("quillmark-cookie-consent"))) return;
  const notice = page.getByRole("region", { name: "Gestion des Cookies" });
  await notice.getByRole("button", { name: button, exact: true }).click();
  await notice.waitFor({ state: "hidden" });
}

// Runs a command of the palette: opens it with Ctrl+K (from outside any text field), types
// `typed` and chooses the row `label`; waits for the palette to close.
export async function runCommand(page, typed, label) {
  await page.locator("body").click({ position: { x: 5, y: 300 } });
  await page.keyboard.press("Control+k");
  const palette = page.getByRole("dialog", { name: "Command palette" });
  await palette.getByPlaceholder("Type a command or search...").fill(typed);
  await palette.getByRole("option", { name: label }).click();
  await palette.waitFor({ state: "hidden" });
}

// Calls the core from the page as the UI does (the web edition's POST /rpc with its CSRF
// cookie), for a journey's setup; returns the value or throws the error's message.
export async function callCore(page, method, args = {}) {
  const reply = await page.evaluate(async ([method, args]) => {
    const csrf = decodeURIComponent(document.cookie.split("; ").find((c) => c.startsWith("quill_csrf="))?.split("=")[1] ?? "");
    const response = await fetch("/rpc", {
      method: "POST", credentials: "same-origin",
      headers: { "Content-Type": "application/json", "X-Quill-CSRF": csrf },
      body: JSON.stringify({ method, args }),
    });
    return response.json();
  }, [method, args]);
  if (!reply.ok) throw new Error(method + ": " + reply.error?.message);
  return reply.value;
}
