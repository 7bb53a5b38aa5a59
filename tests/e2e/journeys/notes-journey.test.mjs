// Journey through the web edition in a real browser, against a real backend on loopback:
// sign up, sign out, a refused sign-in, sign in, create a titled note, reload, find the note
// still listed, delete it and find it gone after another reload.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { after, before, test } from "node:test";
import { collectPageErrors, launchBrowser } from "../support/browser.mjs";
import { startStack } from "../support/processes.mjs";

const kWaitMs = 15000;
const kNoteText = "# Liste\n\n- pain\n- **fromage**";
let stack;
let browser;

before(async () => {
  stack = await startStack();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await stack?.stop();
});

async function fillCredentials(page, email, password) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe").fill(password);
}

test("a new user signs up, signs out, signs in and keeps a note across a reload", async (t) => {
  const page = await browser.newPage();
  page.setDefaultTimeout(kWaitMs);
  const errors = collectPageErrors(page);
  const email = "camille." + Date.now() + "@exemple.fr";
  const password = "motdepasse-solide";

  try {
    await page.goto(stack.url + "/");
    assert.equal(await page.title(), "Quillmark - Assistant Productivité IA");
    await page.getByRole("link", { name: "Commencer" }).click();
    await page.waitForURL(/\/signup$/);

    await fillCredentials(page, email, password);
    await page.getByRole("button", { name: "Créer un compte" }).click();
    await page.waitForURL(/\/(verify-email\?email=|dashboard)/);

    await page.goto(stack.url + "/logout");
    await page.waitForURL(/\/login$/);

    await fillCredentials(page, email, "pas-le-bon");
    await page.getByRole("button", { name: "Se connecter" }).click();
    await page.getByRole("alert").waitFor();
    assert.match(page.url(), /\/login$/);

    await fillCredentials(page, email, password);
    await page.getByRole("button", { name: "Se connecter" }).click();
    await page.waitForURL(/\/dashboard$/);
    await page.getByRole("heading", { name: "Bonjour, " + email.split("@")[0] + " !" }).waitFor();

    await page.getByRole("link", { name: "Notes" }).click();
    await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
    await page.getByRole("button", { name: "Nouvelle note" }).click();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Nouvelle note" }).click();
    const picker = page.getByRole("dialog", { name: "Choisir un modèle de note" });
    await picker.getByRole("button", { name: /^Note vierge/ }).click();

    await page.getByLabel("Titre").fill("Courses du samedi");
    await page.getByLabel("Contenu de la note").fill(kNoteText);
    await page.getByText("Enregistré à l'instant").waitFor();

    await page.reload();
    const card = page.getByRole("article", { name: "Courses du samedi" });
    await card.waitFor();
    assert.match(await card.innerText(), /Liste - pain - fromage/);
    assert.match(await card.innerText(), new RegExp(kNoteText.length + " caractères"));

    await card.getByRole("button", { name: "Supprimer" }).click();
    await page.getByRole("dialog", { name: "Supprimer la note" }).getByRole("button", { name: "Supprimer" }).click();
    await page.getByRole("heading", { name: "Aucune note" }).waitFor();
    await page.reload();
    await page.getByRole("heading", { name: "Aucune note" }).waitFor();
    assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
  } catch (error) {
    await mkdir("artifacts", { recursive: true });
    await page.screenshot({ path: "artifacts/notes-journey-failure.png" }).catch(() => {});
    for (const line of errors) t.diagnostic("page: " + line);
    for (const line of stack.logs().slice(-60)) t.diagnostic("process: " + line);
    throw error;
  } finally {
    await page.close();
  }
});
