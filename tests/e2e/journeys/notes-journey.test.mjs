// Journey through the web edition in a real browser, against a real backend on loopback:
// sign up, sign out, a refused sign-in, sign in, create a titled note, reload, find the note
// still listed, delete it and find it gone after another reload.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, useStack, withPage } from "../support/journey.mjs";

const kNoteText = "# Liste\n\n- pain\n- **fromage**";
const context = useStack();

async function fillCredentials(page, email, password) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe").fill(password);
}

test("a new user signs up, signs out, signs in and keeps a note across a reload", async (t) => withPage(t, context, "notes-journey", async (page, errors) => {
  const { stack } = context;
  const email = "camille." + Date.now() + "@exemple.fr";
  const password = "motdepasse-solide";

  await page.goto(stack.url + "/");
  assert.equal(await page.title(), "Quillmark - Assistant Productivité IA");
  await answerCookieNotice(page, "Tout accepter");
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

  await page.locator("header button[aria-haspopup=menu]", { hasText: "Dashboard" }).click();
  await page.getByRole("menuitem", { name: "Notes" }).click();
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
}));
