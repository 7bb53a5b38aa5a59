// Journey through the tasks page in a real browser, against a real backend on loopback: a task
// created with the task form and two sub-tasks completed from their cards' status selectors,
// which completes the parent; the status tabs, priority, sort, search, a date shortcut and a
// folder changing the list; a task filed in five folders from "Organiser" and its badges; the
// reminders panel toggled; the details dialog with its texts, its edit and delete modes, and a
// link with "?id=" opening a task's details; a weekly recurring task made with the recurrence
// dialog, its French description and its next occurrences.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

function addTask(page, fields) {
  return callCore(page, "tasks.addTask", {
    task: { status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [], ...fields },
  });
}

// Local midnight `days` from today in the browser, as the task form stores a due day.
function dueIn(page, days) {
  return page.evaluate((days) => {
    const day = new Date();
    day.setHours(0, 0, 0, 0);
    day.setDate(day.getDate() + days);
    return day.toISOString();
  }, days);
}

const cardTitles = (page) => page.getByRole("listitem").getByRole("article").evaluateAll((cards) => cards.map((card) => card.getAttribute("aria-label")));

async function expectCards(page, titles) {
  await page.waitForFunction((titles) => {
    const shown = [...document.querySelectorAll("[role=listitem] article")].map((card) => card.getAttribute("aria-label"));
    return JSON.stringify(shown) === JSON.stringify(titles);
  }, titles).catch(async (error) => {
    assert.deepEqual(await cardTitles(page), titles);
    throw error;
  });
}

const card = (page, title) => page.getByRole("article", { name: title, exact: true });

test("completing both sub-tasks from their cards completes the parent", async (t) => withPage(t, context, "tasks-subtasks-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "taches");
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Mes Tâches" }).waitFor();
  await page.getByRole("heading", { name: "Aucune tâche trouvée" }).waitFor();

  await page.getByRole("button", { name: "Nouvelle tâche" }).click();
  const create = page.getByRole("dialog", { name: "Créer une nouvelle tâche" });
  await create.getByLabel("Titre *").fill("Déménager le bureau");
  await create.getByRole("button", { name: "Créer la tâche" }).click();
  await create.waitFor({ state: "hidden" });
  await card(page, "Déménager le bureau").waitFor();

  const parent = (await callCore(page, "tasks.getState")).tasks.find((task) => task.title === "Déménager le bureau");
  await addTask(page, { title: "Vider les armoires", parent_task_id: parent.id });
  await addTask(page, { title: "Réserver le camion", parent_task_id: parent.id });
  await expectCards(page, ["Réserver le camion", "Vider les armoires", "Déménager le bureau"]);

  await card(page, "Vider les armoires").getByLabel("Statut").selectOption({ label: "Terminé" });
  await expectCards(page, ["Réserver le camion", "Déménager le bureau"]);
  assert.equal(await card(page, "Déménager le bureau").getByLabel("Statut").inputValue(), "todo");

  await card(page, "Réserver le camion").getByLabel("Statut").selectOption({ label: "Terminé" });
  await expectCards(page, []);
  await page.getByRole("heading", { name: "Aucune tâche trouvée" }).waitFor();

  await page.getByRole("tab", { name: "Tous", exact: true }).click();
  await card(page, "Déménager le bureau").waitFor();
  assert.equal(await card(page, "Déménager le bureau").getByLabel("Statut").inputValue(), "done");
  assert.equal((await cardTitles(page)).length, 3);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

test("filters and sorts change the list; the details show the task and delete it", async (t) => withPage(t, context, "tasks-filters-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "filtres");
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Mes Tâches" }).waitFor();
  const today = await dueIn(page, 0);
  await addTask(page, { title: "Rédiger le rapport", priority: "high", due_date: today, description: "Chiffres du trimestre" });
  const supplier = await addTask(page, {
    title: "Appeler le FOURNISSEUR", status: "in-progress", priority: "low", due_date: await dueIn(page, 40),
    description: "Relancer pour la facture",
  });
  await addTask(page, { title: "Archiver les factures", status: "done" });

  // Newest change first; done tasks wait behind the "Tous" and "Terminé" tabs.
  await expectCards(page, ["Appeler le FOURNISSEUR", "Rédiger le rapport"]);
  await page.getByRole("tab", { name: "En cours", exact: true }).click();
  await expectCards(page, ["Appeler le FOURNISSEUR"]);
  await page.getByRole("tab", { name: "Terminé", exact: true }).click();
  await expectCards(page, ["Archiver les factures"]);
  await page.getByRole("tab", { name: "Tous", exact: true }).click();
  await expectCards(page, ["Archiver les factures", "Appeler le FOURNISSEUR", "Rédiger le rapport"]);

  await page.getByLabel("Priorité", { exact: true }).selectOption({ label: "Haute" });
  await expectCards(page, ["Rédiger le rapport"]);
  await page.getByLabel("Priorité", { exact: true }).selectOption({ label: "Toutes priorités" });
  await page.getByLabel("Trier par").selectOption({ label: "Priorité" });
  await expectCards(page, ["Rédiger le rapport", "Archiver les factures", "Appeler le FOURNISSEUR"]);
  await page.getByLabel("Trier par").selectOption({ label: "Statut" });
  await expectCards(page, ["Rédiger le rapport", "Appeler le FOURNISSEUR", "Archiver les factures"]);

  const search = page.getByRole("searchbox", { name: "Rechercher une tâche" });
  await search.fill("FACTURE");
  await expectCards(page, ["Appeler le FOURNISSEUR", "Archiver les factures"]);
  await search.fill("");

  await page.getByRole("button", { name: "Aujourd'hui" }).click();
  await expectCards(page, ["Rédiger le rapport"]);
  await page.getByRole("button", { name: "Cette semaine" }).click();
  await expectCards(page, ["Rédiger le rapport"]);
  await page.getByRole("button", { name: "Effacer", exact: true }).last().click();
  await expectCards(page, ["Rédiger le rapport", "Appeler le FOURNISSEUR", "Archiver les factures"]);
  await search.fill("introuvable");
  await page.getByRole("heading", { name: "Aucune tâche trouvée" }).waitFor();
  await search.fill("");

  // Filed in five folders: three names and "+2" above, two names and "+3" in the last row.
  const folderNames = ["Clients", "Devis", "Factures", "Relances", "Archives"];
  for (const name of folderNames) await callCore(page, "folders.addFolder", { folder: { name } });
  const supplierCard = card(page, "Appeler le FOURNISSEUR");
  const cardActions = supplierCard.getByRole("button", { name: "Actions", exact: true }).last();
  await cardActions.click();
  await page.getByRole("menuitem", { name: "Organiser" }).click();
  const selector = page.getByRole("dialog", { name: "Organiser dans des dossiers" });
  for (const name of folderNames) await selector.getByRole("checkbox", { name }).click();
  await selector.getByRole("button", { name: "Enregistrer" }).click();
  await page.getByText("Dossiers mis à jour").waitFor();
  await supplierCard.getByText("+3").waitFor();
  assert.match(await supplierCard.innerText(), /Clients\s+Devis\s+Factures\s+\+2[\s\S]*Clients\s+Devis\s+\+3/);
  const tree = page.getByRole("navigation", { name: "Dossiers" });
  await tree.getByRole("button", { name: "Relances", exact: true }).click();
  await expectCards(page, ["Appeler le FOURNISSEUR"]);
  await tree.getByRole("button", { name: /les tâches$/ }).click();
  await expectCards(page, ["Rédiger le rapport", "Appeler le FOURNISSEUR", "Archiver les factures"]);

  await cardActions.click();
  await page.getByRole("menuitem", { name: "Gérer rappels" }).click();
  await supplierCard.getByRole("region", { name: "Rappels" }).waitFor();
  await cardActions.click();
  await page.getByRole("menuitem", { name: "Masquer rappels" }).click();
  await supplierCard.getByRole("region", { name: "Rappels" }).waitFor({ state: "detached" });

  await card(page, "Rédiger le rapport").getByRole("button", { name: "Rédiger le rapport" }).click();
  const details = page.getByRole("dialog", { name: "Rédiger le rapport" });
  const text = await details.innerText();
  for (const expected of ["À faire", "Priorité Haute", "Description", "Chiffres du trimestre", "Planification", "Date d'échéance:", "Créée le", "Modifiée le"]) {
    assert.ok(text.includes(expected), "details show " + expected + ":\n" + text);
  }
  assert.match(text, /Date d'échéance: \d{1,2} \p{L}+ \d{4}/u);
  assert.ok(!text.includes("Terminée le"));

  await details.getByRole("button", { name: "Modifier" }).click();
  const edit = page.getByRole("dialog", { name: "Modifier la tâche" });
  await edit.getByLabel("Titre *").fill("Rédiger le rapport annuel");
  await edit.getByRole("button", { name: "Mettre à jour" }).click();
  await page.getByText("Tâche mise à jour").waitFor();
  const renamed = page.getByRole("dialog", { name: "Rédiger le rapport annuel" });
  await renamed.waitFor();
  await renamed.getByRole("button", { name: "Supprimer" }).click();
  const confirm = page.getByRole("dialog", { name: "Supprimer la tâche" });
  await confirm.getByText("Êtes-vous sûr de vouloir supprimer cette tâche ? Cette action est irréversible.").waitFor();
  await confirm.getByRole("button", { name: "Supprimer" }).click();
  await page.getByText("Tâche supprimée").waitFor();
  await expectCards(page, ["Appeler le FOURNISSEUR", "Archiver les factures"]);

  await page.goto(stack.url + "/tasks?id=" + supplier);
  const linked = page.getByRole("dialog", { name: "Appeler le FOURNISSEUR" });
  await linked.getByText("En cours").waitFor();
  await linked.getByRole("button", { name: "Fermer" }).click();
  await linked.waitFor({ state: "hidden" });
  await page.waitForURL(/\/tasks$/);
  await expectCards(page, ["Appeler le FOURNISSEUR"]);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

test("a weekly recurring task shows its French description and its next occurrences", async (t) => withPage(t, context, "tasks-recurrence-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "recurrence");
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("button", { name: "Nouvelle tâche" }).click();
  const create = page.getByRole("dialog", { name: "Créer une nouvelle tâche" });
  await create.getByLabel("Titre *").fill("Réunion d'équipe");
  await create.getByRole("button", { name: "Ajouter une récurrence" }).click();

  const dialog = page.getByRole("dialog", { name: "Récurrence" });
  await dialog.getByLabel("Répéter cet événement").check();
  const days = dialog.getByRole("group", { name: "Jours de la semaine" });
  for (const day of ["Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"]) {
    const toggle = days.getByRole("button", { name: day, exact: true });
    const wanted = day === "Lun" || day === "Mer";
    if ((await toggle.getAttribute("aria-pressed")) !== String(wanted)) await toggle.click();
  }
  await dialog.getByLabel("Après un nombre d'occurrences").check();
  await dialog.getByText("Aperçu: Hebdomadaire le Lun, Mer, 10 fois").waitFor();
  await dialog.getByRole("button", { name: "Enregistrer" }).click();
  await create.getByText("Hebdomadaire le Lun, Mer, 10 fois").waitFor();
  await create.getByRole("button", { name: "Créer la tâche" }).click();
  await create.waitFor({ state: "hidden" });

  const task = (await callCore(page, "tasks.getState")).tasks.find((one) => one.title === "Réunion d'équipe");
  assert.match(task.recurrence_rule, /^DTSTART:\d{8}T\d{6}Z\nRRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE;COUNT=10$/);

  await card(page, "Réunion d'équipe").getByRole("button", { name: "Réunion d'équipe" }).click();
  const details = page.getByRole("dialog", { name: "Réunion d'équipe" });
  await details.getByText("Hebdomadaire le Lun, Mer, 10 fois").waitFor();
  const next = details.getByRole("list", { name: "Prochaines occurrences" }).getByRole("listitem");
  await next.nth(2).waitFor();
  // The next three Mondays and Wednesdays after today, as the page's calendar has them.
  const expectedDays = await page.evaluate(() => {
    const days = [];
    const day = new Date();
    while (days.length < 3) {
      day.setDate(day.getDate() + 1);
      if (day.getDay() === 1 || day.getDay() === 3) {
        days.push(day.toLocaleDateString("fr-FR", { day: "numeric", month: "long", year: "numeric" }));
      }
    }
    return days;
  });
  const shown = await next.allInnerTexts();
  assert.equal(shown.length, 3);
  shown.forEach((text, i) => assert.ok(text.startsWith(expectedDays[i] + " à "), text + " should be on " + expectedDays[i]));
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
