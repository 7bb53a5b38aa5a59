// Journey through the web edition in a real browser, against a real backend on loopback:
// sign up, sign out, a refused sign-in, sign in, create a titled note in the block editor,
// reload, find the note still listed, delete it and find it gone after another reload. Then a
// note from the meeting template: its headings as blocks, blocks typed as Markdown shortcuts,
// kept across a reload, exported as a Markdown file and imported into a new note.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { answerCookieNotice, signUpNewAccount, typeInEditor, useStack, withPage } from "../support/journey.mjs";

// Typed into the editor; the note's Markdown comes out as kNoteText.
const kTypedText = "# Liste\n- pain\n**fromage**";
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
  await page.evaluate(() => localStorage.setItem("quillmark-has-seen-tour", "true"));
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
  await page.getByRole("heading", { name: "Welcome back, " + email.split("@")[0] + "!" }).waitFor();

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
  await typeInEditor(page, kTypedText);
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

test("a meeting note is edited as blocks, kept across a reload, exported and imported", async (t) => withPage(t, context, "notes-blocks-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "blocs");
  await page.goto(stack.url + "/notes");
  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Réunion/ }).click();

  const editor = page.getByLabel("Contenu de la note");
  await editor.getByRole("heading", { level: 2, name: "Participants" }).waitFor();
  await page.getByLabel("Titre").fill("Réunion d'équipe");
  await typeInEditor(page, "\n# Suite donnée\n[] Relancer Camille");
  await editor.getByRole("heading", { level: 1, name: "Suite donnée" }).waitFor();
  await page.getByRole("button", { name: "Enregistrer" }).click();
  await page.getByText("Note enregistrée").waitFor();
  await page.getByText("Enregistré à l'instant").waitFor();

  await page.reload();
  await page.getByRole("article", { name: "Réunion d'équipe" }).click();
  await editor.getByRole("heading", { level: 1, name: "Suite donnée" }).waitFor();
  await editor.getByRole("heading", { level: 2, name: "Participants" }).waitFor();
  assert.equal(await editor.getByRole("checkbox").count(), 4);
  assert.match(await editor.innerText(), /Relancer Camille/);

  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Exporter en Markdown" }).click();
  const download = await downloading;
  assert.equal(download.suggestedFilename(), "Réunion déquipe.md");
  const file = await download.path();
  const markdown = await readFile(file, "utf8");
  assert.match(markdown, /^# Réunion\n\n## Date et heure\n/);
  assert.match(markdown, /\n# Suite donnée\n\n- \[ \] Relancer Camille$/);

  await page.getByRole("button", { name: "Retour" }).click();
  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Note vierge/ }).click();
  await page.getByLabel("Titre").fill("Importée");
  await page.getByTestId("markdown-import").setInputFiles(file);
  await editor.getByRole("heading", { level: 2, name: "Participants" }).waitFor();
  await editor.getByRole("heading", { level: 1, name: "Suite donnée" }).waitFor();
  await page.getByText("Enregistré à l'instant").waitFor();
  await page.getByRole("button", { name: "Retour" }).click();
  await page.getByRole("article", { name: "Importée" }).waitFor();
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
