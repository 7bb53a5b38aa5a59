// Journey through the account and maintenance pages in a real browser: a change made while the
// backend is away shows in "/debug" and in the pending count until it is sent; the password
// change refuses a wrong current password; the JSON export holds a note and a folder made in
// the journey; deleting the account signs out, the account cannot sign in again, and its
// records are gone from this device's local database.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { answerCookieNotice, runCommand, signUpNewAccount, until, useStack, withPage, writeNote } from "../support/journey.mjs";

const context = useStack();
const kArrivalMs = 20000;

// The row count the "/debug" page shows for a local table.
async function localCount(page, table) {
  const row = page.getByRole("row").filter({ has: page.getByRole("cell", { name: table, exact: true }) });
  return Number((await row.getByRole("cell").nth(1).innerText()).replace(/\s/g, ""));
}

test("account pages: queue while offline, password check, export, deletion", async (t) => withPage(t, context, "account-journey", async (page) => {
  const { stack } = context;
  const { email, password } = await signUpNewAccount(page, stack.url, "alix");
  await page.goto(stack.url + "/notes");
  await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
  await answerCookieNotice(page, "Tout accepter");
  await writeNote(page, "Note à exporter", "contenu de la note");
  await runCommand(page, "folder", "Create New Folder");

  // Offline: the change waits in the queue, shown on /debug and as the pending count.
  await stack.backend.stop();
  await writeNote(page, "Écrite hors ligne", "en attente");
  await page.goto(stack.url + "/debug");
  await page.getByRole("cell", { name: "Écrite hors ligne" }).first().waitFor({ timeout: kArrivalMs });
  await page.getByRole("button", { name: "Outils" }).click();
  await page.getByRole("dialog", { name: "Outils" }).getByText(/\d+ pending/).waitFor();
  await page.keyboard.press("Escape");
  await stack.backend.start();
  await until("the queue to empty once the backend is back",
    async () => (await page.getByRole("cell", { name: "Écrite hors ligne" }).count()) === 0, kArrivalMs);

  // The password change refuses a wrong current password and keeps the fields.
  await page.goto(stack.url + "/profile");
  await page.getByRole("heading", { name: "Mon Profil" }).waitFor();
  await page.getByLabel("Mot de passe actuel", { exact: true }).fill("pas-le-bon-1");
  await page.getByLabel("Nouveau mot de passe", { exact: true }).fill("Nouveau2026");
  await page.getByLabel("Confirmer le mot de passe", { exact: true }).fill("Nouveau2026");
  await page.getByRole("button", { name: "Changer le mot de passe" }).click();
  await page.getByText("Le mot de passe actuel est incorrect").waitFor();
  assert.equal(await page.getByLabel("Nouveau mot de passe", { exact: true }).inputValue(), "Nouveau2026");

  // The JSON export holds the note and the folder.
  const downloaded = page.waitForEvent("download");
  await page.getByRole("button", { name: "Exporter en JSON" }).click();
  const file = await downloaded;
  assert.match(file.suggestedFilename(), /^quillmark-export-\d{4}-\d{2}-\d{2}\.json$/);
  const exported = JSON.parse(await readFile(await file.path(), "utf8"));
  assert.equal(exported.user.email, email);
  assert.ok(exported.notes.some((note) => note.title === "Note à exporter"));
  assert.ok(exported.folders.some((folder) => folder.name === "New Folder"));

  // Deleting the account signs out; the account cannot sign in again.
  await page.getByRole("button", { name: "Supprimer mon compte" }).click();
  const dialog = page.getByRole("dialog", { name: "Supprimer définitivement votre compte" });
  await dialog.getByLabel("Confirmation").fill("SUPPRIMER MON COMPTE");
  await dialog.getByRole("button", { name: "Supprimer définitivement" }).click();
  await page.waitForURL(/\/login/);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe").fill(password);
  await page.getByRole("button", { name: "Se connecter" }).click();
  await page.getByRole("alert").first().waitFor();
  assert.match(page.url(), /\/login/);

  // Another account on the same browser (same local database) finds none of its records.
  await signUpNewAccount(page, stack.url, "sacha");
  await page.goto(stack.url + "/debug");
  await page.getByRole("cell", { name: "notes", exact: true }).waitFor();
  assert.equal(await localCount(page, "notes"), 0);
  assert.equal(await localCount(page, "folders"), 0);
}));
