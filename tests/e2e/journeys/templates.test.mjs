// Journey through the project templates page in a real browser, against a real backend on
// loopback: a template made in the editor (two folders, a task, a note) is applied to a folder
// (its folders under it, the task and the note on their pages), favoured, exported and imported
// back; hostile import files are refused or trimmed; editing refuses a blank name; duplicating
// and deleting; another user's public template is listed read only and can be applied.
import assert from "node:assert/strict";
import { mkdtemp, readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();
const kName = "Sortie de l'appli";

const card = (page, name) => page.getByRole("article", { name, exact: true });
const toastSaid = (page, text) => page.getByText(text, { exact: true }).first().waitFor();

async function openTemplates(page) {
  await page.goto(context.stack.url + "/templates");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Templates de Projets" }).waitFor();
}

// Opens the card's menu and returns it.
async function cardMenu(page, name, which = 0) {
  await card(page, name).nth(which).getByRole("button", { name: "Actions du template " + name, exact: true }).click();
  return page.getByRole("menu", { name: "Actions du template " + name, exact: true });
}

async function ownTemplates(page) {
  return (await callCore(page, "templates.getState")).templates;
}

async function importFile(page, path) {
  await page.getByTestId("template-import").setInputFiles(path);
}

async function fillStructureEntry(dialog, section, field, index, text) {
  await dialog.getByRole("region", { name: section, exact: true }).getByLabel(field, { exact: true }).nth(index).fill(text);
}

test("a template made in the editor is applied to a folder, favoured, exported and imported back", async (t) =>
  withPage(t, context, "templates-journey", async (page) => {
    await signUpNewAccount(page, context.stack.url, "gabarits");
    const parentId = await callCore(page, "folders.addFolder", { folder: { name: "Projets" } });
    await openTemplates(page);
    await page.getByRole("tab", { name: "Mes Templates" }).click();
    await page.getByText("Aucun template trouvé").waitFor();

    // The editor: information, then the structure's two folders, a task and a note.
    await page.getByRole("button", { name: "Nouveau Template" }).click();
    const editor = page.getByRole("dialog", { name: "Créer un Template" });
    await editor.getByRole("button", { name: "Créer", exact: true }).click();
    await toastSaid(page, "Le nom est requis");
    await editor.getByLabel("Nom *").fill("  " + kName + "  ");
    await editor.getByLabel("Description").fill("Du prototype à la mise en ligne");
    await editor.getByLabel("Ajouter un tag").fill("atelier");
    await editor.getByLabel("Ajouter un tag").press("Enter");
    await editor.getByLabel("Catégorie *").selectOption({ label: "Produit" });
    await editor.getByRole("button", { name: "Rocket", exact: true }).click();
    await editor.getByLabel("Durée estimée (jours)").fill("14");
    await editor.getByRole("tab", { name: "Structure" }).click();
    const add = (section) => editor.getByRole("region", { name: section, exact: true }).getByRole("button", { name: "Ajouter" }).click();
    await add("Dossiers");
    await add("Dossiers");
    await add("Tâches");
    await add("Notes");
    await fillStructureEntry(editor, "Dossiers", "Nom du dossier", 0, "Conception");
    await fillStructureEntry(editor, "Dossiers", "Nom du dossier", 1, "Livraison");
    await fillStructureEntry(editor, "Tâches", "Titre de la tâche", 0, "Préparer la démo");
    await fillStructureEntry(editor, "Notes", "Titre de la note", 0, "Plan de sortie");
    await fillStructureEntry(editor, "Notes", "Contenu de la note", 0, "## Étapes");
    await editor.getByRole("button", { name: "Créer", exact: true }).click();
    await toastSaid(page, "Template créé");
    await editor.waitFor({ state: "hidden" });
    await card(page, kName).waitFor();
    const [created] = await ownTemplates(page);
    assert.equal(created.name, kName, "the name is stored trimmed");
    assert.equal(created.duration_estimate, 14);
    assert.deepEqual(created.tags, ["atelier"]);
    assert.equal(created.icon, "Rocket");

    // Found by its tag, ignoring case; filtered out by another complexity.
    await page.getByRole("tab", { name: "Tous" }).click();
    const search = page.getByLabel("Rechercher un template");
    await search.fill("ATELIER");
    await until("only the template tagged so", async () => (await page.getByRole("article").count()) === 1);
    await card(page, kName).waitFor();
    await page.getByLabel("Complexité").selectOption({ label: "Complexe" });
    await page.getByText("Aucun template trouvé").waitFor();
    await page.getByLabel("Complexité").selectOption({ label: "Toutes" });
    await search.fill("");

    // Applied to "Projets": its two folders under it, the task and the note in it.
    await card(page, kName).getByRole("button", { name: "Utiliser ce template" }).click();
    const apply = page.getByRole("dialog", { name: "Appliquer le Template" });
    await apply.getByLabel("Dossier").selectOption({ label: "Projets" });
    await apply.getByRole("button", { name: "Appliquer" }).click();
    await toastSaid(page, "Template appliqué avec succès!");
    await apply.waitFor({ state: "hidden" });
    const { folders, taskFolders, noteFolders } = await callCore(page, "folders.getState");
    const children = folders.filter((folder) => folder.parent_folder_id === parentId && !folder.deleted_at).map((folder) => folder.name);
    assert.deepEqual(children.sort(), ["Conception", "Livraison"]);
    const task = (await callCore(page, "tasks.getState")).tasks.find((entry) => entry.title === "Préparer la démo");
    assert.equal(task.priority, "medium");
    assert.equal(task.status, "todo");
    assert.deepEqual(task.tags, ["atelier"], "a task entry without tags takes the template's");
    assert.deepEqual(taskFolders[task.id], [parentId]);
    const note = (await callCore(page, "notes.getState")).notes.find((entry) => entry.title === "Plan de sortie");
    assert.deepEqual(noteFolders[note.id], [parentId]);
    await until("the use counted", async () => (await ownTemplates(page))[0].usage_count === 1);

    await page.goto(context.stack.url + "/tasks");
    await page.getByText("Préparer la démo").first().waitFor();
    await page.goto(context.stack.url + "/notes");
    await page.getByRole("article", { name: "Plan de sortie" }).waitFor();

    // Favoured: listed under "Favoris"; the menu then offers to take it out.
    await openTemplates(page);
    await (await cardMenu(page, kName)).getByRole("menuitem", { name: "Ajouter aux favoris" }).click();
    await toastSaid(page, "Ajouté aux favoris");
    await page.getByRole("tab", { name: "Favoris" }).click();
    await card(page, kName).waitFor();
    await (await cardMenu(page, kName)).getByRole("menuitem", { name: "Retirer des favoris" }).waitFor();
    await page.keyboard.press("Escape");

    // Exported as "<name>.json", two-space JSON without the author nor the counts.
    await page.getByRole("tab", { name: "Tous" }).click();
    const downloading = page.waitForEvent("download");
    await (await cardMenu(page, kName)).getByRole("menuitem", { name: "Exporter" }).click();
    const download = await downloading;
    await toastSaid(page, "Template exporté");
    assert.equal(download.suggestedFilename(), kName + ".json");
    const exported = await readFile(await download.path(), "utf8");
    assert.match(exported, /^\{\n {2}"/);
    const document = JSON.parse(exported);
    assert.equal(document.name, kName);
    assert.equal(document.structure.folders.length, 2);
    for (const field of ["id", "user_id", "usage_count", "favorite_count", "created_at"]) assert.ok(!(field in document), field);

    // Imported back: a second template of the same name, unused.
    const folder = await mkdtemp(join(tmpdir(), "templates-journey-"));
    const exportPath = join(folder, "export.json");
    await writeFile(exportPath, exported);
    await importFile(page, exportPath);
    await toastSaid(page, "Template importé");
    await until("two templates of that name", async () => (await card(page, kName).count()) === 2);
    const copies = (await ownTemplates(page)).filter((entry) => entry.name === kName);
    assert.equal(copies.length, 2);
    assert.deepEqual(copies.map((entry) => entry.usage_count).sort(), [0, 1]);

    // Hostile files: a structure of the wrong type is refused; flags and counts are not taken.
    const hostilePath = join(folder, "hostile.json");
    await writeFile(hostilePath, JSON.stringify({ name: "Piège", category: "custom", structure: "x", is_predefined: true, usage_count: 99 }));
    await importFile(page, hostilePath);
    await toastSaid(page, "Erreur lors de l'import");
    const flagsPath = join(folder, "flags.json");
    await writeFile(flagsPath, JSON.stringify({
      name: "Drapeaux", category: "custom", structure: { folders: [], tasks: [], notes: [], checklist: [] },
      is_predefined: true, is_community: true, usage_count: 99, favorite_count: 7, user_id: "someone-else", extra: "x",
    }));
    await importFile(page, flagsPath);
    await page.getByText(/^(Template importé|Erreur lors de l'import)$/).last().waitFor();
    const flagged = (await ownTemplates(page)).find((entry) => entry.name === "Drapeaux");
    if (flagged) {
      assert.equal(flagged.is_predefined, false);
      assert.equal(flagged.is_community, false);
      assert.equal(flagged.usage_count, 0);
      assert.equal(flagged.favorite_count, 0);
      assert.notEqual(flagged.user_id, "someone-else");
      assert.ok(!("extra" in flagged));
    }
    assert.ok(!(await ownTemplates(page)).some((entry) => entry.name === "Piège"));

    // Editing refuses a blank name, then renames.
    await (await cardMenu(page, kName, 1)).getByRole("menuitem", { name: "Modifier" }).click();
    const edit = page.getByRole("dialog", { name: "Modifier le Template" });
    await edit.getByLabel("Nom *").fill("   ");
    await edit.getByRole("button", { name: "Mettre à jour" }).click();
    await toastSaid(page, "Le nom est requis");
    await edit.getByLabel("Nom *").fill("Lancement v2");
    await edit.getByRole("button", { name: "Mettre à jour" }).click();
    await toastSaid(page, "Template mis à jour");
    await card(page, "Lancement v2").waitFor();

    // Duplicated as a private copy, then the copy deleted after the confirmation.
    await (await cardMenu(page, "Lancement v2")).getByRole("menuitem", { name: "Dupliquer" }).click();
    await toastSaid(page, "Template dupliqué");
    await card(page, "Lancement v2 (Copy)").waitFor();
    await (await cardMenu(page, "Lancement v2 (Copy)")).getByRole("menuitem", { name: "Supprimer" }).click();
    const confirm = page.getByRole("dialog", { name: "Supprimer le template ?" });
    await confirm.getByText('Cette action est irréversible. Le template "Lancement v2 (Copy)" sera définitivement supprimé.').waitFor();
    await confirm.getByRole("button", { name: "Supprimer" }).click();
    await toastSaid(page, "Template supprimé");
    await card(page, "Lancement v2 (Copy)").waitFor({ state: "detached" });
  }));

// The catalogue's cards offer no "Modifier" nor "Supprimer".
async function expectReadOnly(page, name) {
  const menu = await cardMenu(page, name);
  await menu.getByRole("menuitem", { name: "Exporter" }).waitFor();
  assert.equal(await menu.getByRole("menuitem", { name: "Modifier" }).count(), 0);
  assert.equal(await menu.getByRole("menuitem", { name: "Supprimer" }).count(), 0);
  await page.keyboard.press("Escape");
}

async function applyAtTopLevel(page, name) {
  await card(page, name).getByRole("button", { name: "Utiliser ce template" }).click();
  const apply = page.getByRole("dialog", { name: "Appliquer le Template" });
  await apply.getByRole("button", { name: "Appliquer" }).click();
  await toastSaid(page, "Template appliqué avec succès!");
  await apply.waitFor({ state: "hidden" });
}

const topLevelFolders = async (page) => (await callCore(page, "folders.getState")).folders
  .filter((folder) => !folder.parent_folder_id && !folder.deleted_at).map((folder) => folder.name);

test("the official templates and another user's public one are listed read only and can be applied", async (t) =>
  withPage(t, context, "templates-public-author", async (author) =>
    withPage(t, context, "templates-public-reader", async (page) => {
      await signUpNewAccount(author, context.stack.url, "auteur");
      await callCore(author, "templates.addTemplate", { template: {
        name: "Kit partagé", category: "event", is_public: true,
        structure: { folders: [{ name: "Logistique" }], tasks: [], notes: [], checklist: ["Réserver la salle"] },
      } });
      await until("the template published", async () => (await ownTemplates(author)).some((entry) => entry.name === "Kit partagé" && entry.synced));

      await signUpNewAccount(page, context.stack.url, "lecteur");
      await openTemplates(page);
      await page.getByRole("tab", { name: "Officiels" }).click();
      for (const name of ["Site Web Full Stack", "Application Mobile", "Lancement Produit", "Étude de Recherche"]) {
        await card(page, name).getByText("Officiel", { exact: true }).waitFor();
      }
      assert.equal(await card(page, "Kit partagé").count(), 0);
      await expectReadOnly(page, "Étude de Recherche");
      await applyAtTopLevel(page, "Étude de Recherche");
      assert.deepEqual((await topLevelFolders(page)).sort(), ["Analyse", "Entretiens", "Sources"]);
      await until("the official template's tasks made", async () =>
        (await callCore(page, "tasks.getState")).tasks.some((task) => task.title === "Formuler la question de recherche"));

      await page.getByRole("tab", { name: "Tous" }).click();
      await card(page, "Kit partagé").getByText("Événement").waitFor();
      await expectReadOnly(page, "Kit partagé");
      await page.getByRole("tab", { name: "Mes Templates" }).click();
      await page.getByText("Aucun template trouvé").waitFor();
      await page.getByRole("tab", { name: "Tous" }).click();
      await applyAtTopLevel(page, "Kit partagé");
      assert.ok((await topLevelFolders(page)).includes("Logistique"));
    })));

test("the editor drafts a template with the AI service, saved only when the user saves", async (t) =>
  withPage(t, context, "templates-ai-journey", async (page) => {
    await signUpNewAccount(page, context.stack.url, "generation");
    await openTemplates(page);
    await page.getByRole("button", { name: "Nouveau Template" }).click();
    const editor = page.getByRole("dialog", { name: "Créer un Template" });
    await editor.getByLabel("Catégorie *").selectOption({ label: "Web" });
    await editor.getByRole("tab", { name: "Génération IA" }).click();
    const generate = editor.getByRole("button", { name: "Générer avec l'IA" });
    assert.equal(await generate.isDisabled(), true, "disabled while the description is blank");
    await editor.getByLabel("Décrivez votre projet").fill("Une boutique en ligne avec panier, paiement et espace admin");
    await editor.getByLabel("Prompt IA personnalisé (optionnel)").fill("Rester simple");
    await generate.click();
    await toastSaid(page, "Template généré par l'IA!");
    assert.equal((await ownTemplates(page)).length, 0, "nothing saved yet");
    await editor.getByRole("tab", { name: "Informations" }).click();
    const name = await editor.getByLabel("Nom *").inputValue();
    assert.ok(name.trim(), "the answer named the template");
    await editor.getByRole("tab", { name: "Structure" }).click();
    assert.ok(await editor.getByLabel("Nom du dossier", { exact: true }).count() > 0, "the answer filled the structure");
    await editor.getByRole("button", { name: "Créer", exact: true }).click();
    await toastSaid(page, "Template créé");
    const [saved] = await ownTemplates(page);
    assert.equal(saved.name, name.trim());
    assert.equal(saved.ai_prompt, "Rester simple");
    assert.equal(saved.category, "web");
  }));
