// Journey through the folders of the notes page in a real browser, against a real backend on
// loopback: create a folder, a sub-folder and a sub-sub-folder from the tree and its menus,
// refuse a move into a sub-folder, move one to the top level by drag and drop, drop a note on a
// folder and find it listed there, unfile it in the selector dialog, delete a folder with its
// sub-folders, and reach the tree from the side sheet of a narrow window.
import assert from "node:assert/strict";
import { test } from "node:test";
import { signUpNewAccount, useStack, withPage, writeNote } from "../support/journey.mjs";

const context = useStack();

// The folder tree as "depth:name" entries, in the order shown (depth 0 is the top level).
function treeOutline(tree) {
  return tree.evaluate((nav) =>
    Array.from(nav.querySelectorAll("li")).map((item) => {
      let depth = 0;
      for (let up = item.parentElement; up && up !== nav; up = up.parentElement) if (up.tagName === "LI") depth++;
      return depth + ":" + item.querySelector("span.truncate").textContent;
    }));
}

// Opens the folder dialog with `open()`, names the new folder and waits for the dialog to close.
async function createFolder(page, open, name) {
  await open();
  const dialog = page.getByRole("dialog", { name: "Nouveau dossier" });
  await dialog.getByLabel("Nom du dossier").fill(name);
  await dialog.getByRole("button", { name: "Créer" }).click();
  await dialog.waitFor({ state: "hidden" });
}

async function chooseFolderAction(tree, folder, action) {
  await tree.getByRole("button", { name: "Actions du dossier " + folder }).click();
  await tree.getByRole("menuitem", { name: action }).click();
}

async function waitForToast(page, text) {
  await page.locator("[data-sonner-toast]", { hasText: text }).first().waitFor();
}

test("folders are nested, moved by drag and drop, used to file a note and deleted with their sub-folders", async (t) => withPage(t, context, "folders-journey", async (page, errors) => {
  await signUpNewAccount(page, context.stack.url, "dossiers");
  await page.goto(context.stack.url + "/notes");
  const tree = page.getByRole("navigation", { name: "Dossiers" });
  await tree.getByText("Aucun dossier", { exact: true }).waitFor();
  const folder = (name) => tree.getByRole("button", { name, exact: true });

  await createFolder(page, () => tree.getByRole("button", { name: "Nouveau dossier" }).click(), "Projets");
  await createFolder(page, () => chooseFolderAction(tree, "Projets", "Ajouter sous-dossier"), "Client A");
  await tree.getByRole("button", { name: "Sous-dossiers de Projets" }).click();
  await createFolder(page, () => chooseFolderAction(tree, "Client A", "Ajouter sous-dossier"), "Maquettes");
  const expandClient = tree.getByRole("button", { name: "Sous-dossiers de Client A" });
  assert.equal(await expandClient.getAttribute("aria-expanded"), "false");
  await expandClient.click();
  await folder("Maquettes").waitFor();
  assert.deepEqual(await treeOutline(tree), ["0:Projets", "1:Client A", "2:Maquettes"]);

  // A folder cannot move into one of its sub-folders.
  await folder("Projets").dragTo(folder("Maquettes"));
  await waitForToast(page, "Impossible de déplacer un dossier dans l'un de ses sous-dossiers");
  assert.deepEqual(await treeOutline(tree), ["0:Projets", "1:Client A", "2:Maquettes"]);

  await folder("Maquettes").dragTo(tree.getByRole("button", { name: "Tous les notes" }));
  await waitForToast(page, "Dossier déplacé avec succès");
  await page.waitForFunction(() => document.querySelectorAll("nav[aria-label=Dossiers] > ul > li").length === 2);
  assert.deepEqual(await treeOutline(tree), ["0:Projets", "1:Client A", "0:Maquettes"]);

  // A note dropped on a folder is filed there and listed when that folder is chosen.
  await writeNote(page, "Compte rendu", "Réunion avec le client");
  await tree.getByRole("button", { name: "Sous-dossiers de Projets" }).click();
  const card = page.getByRole("article", { name: "Compte rendu" });
  await card.dragTo(folder("Client A"));
  await waitForToast(page, "Note déplacée");
  await card.getByText("Client A").waitFor();
  await folder("Maquettes").click();
  await page.getByRole("heading", { name: "Aucune note" }).waitFor();
  await folder("Client A").click();
  assert.equal(await folder("Client A").getAttribute("aria-current"), "true");
  await card.waitFor();

  // The selector shows the note's folder checked; unchecking it and saving unfiles the note.
  await card.getByRole("button", { name: "Organiser" }).click();
  const selector = page.getByRole("dialog", { name: "Organiser dans des dossiers" });
  const clientChoice = selector.getByRole("checkbox", { name: "Client A" });
  assert.equal(await clientChoice.getAttribute("aria-checked"), "true");
  assert.equal(await selector.getByRole("checkbox", { name: "Maquettes" }).getAttribute("aria-checked"), "false");
  await clientChoice.click();
  await selector.getByRole("button", { name: "Enregistrer" }).click();
  await waitForToast(page, "Dossiers mis à jour");
  await selector.waitFor({ state: "hidden" });
  await page.getByRole("heading", { name: "Aucune note" }).waitFor();

  // Deleting a folder deletes its sub-folders at every depth.
  await folder("Maquettes").dragTo(folder("Client A"));
  await page.waitForFunction(() => document.querySelectorAll("nav[aria-label=Dossiers] > ul > li").length === 1);
  await folder("Maquettes").waitFor(); // the folder it moved into opens
  assert.deepEqual(await treeOutline(tree), ["0:Projets", "1:Client A", "2:Maquettes"]);
  await chooseFolderAction(tree, "Projets", "Supprimer");
  const confirm = page.getByRole("dialog", { name: "Êtes-vous sûr ?" });
  assert.match(await confirm.innerText(), /Le dossier "Projets" et tous ses sous-dossiers seront définitivement supprimés\./);
  await confirm.getByRole("button", { name: "Supprimer" }).click();
  await waitForToast(page, "Dossier supprimé avec succès");
  await tree.getByText("Aucun dossier", { exact: true }).waitFor();
  assert.equal(await folder("Tous les notes").getAttribute("aria-current"), "true");
  await card.waitFor();
  await card.getByRole("button", { name: "Organiser" }).click();
  await selector.getByText("Aucun dossier disponible").waitFor();
  assert.equal(await selector.getByRole("button", { name: "Enregistrer" }).isDisabled(), true);
  await selector.getByRole("button", { name: "Annuler" }).click();
  await selector.waitFor({ state: "hidden" });

  // On a narrow window the tree lives in the "Dossiers" side sheet.
  await page.setViewportSize({ width: 700, height: 900 });
  await tree.waitFor({ state: "hidden" });
  await page.getByRole("button", { name: "Dossiers", exact: true }).click();
  const sheet = page.getByRole("dialog", { name: "Dossiers" });
  await sheet.getByText("Aucun dossier", { exact: true }).waitFor();
  await sheet.getByRole("button", { name: "Fermer" }).click();
  await sheet.waitFor({ state: "hidden" });
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
