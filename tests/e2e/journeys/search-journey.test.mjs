// Journey through semantic search in a real browser: two notes and a task written for a new
// account by another device, indexed from the "/embeddings" page with "Tout générer" until
// every figure says indexed, then found by meaning from the header's search button; the best
// hit is the budget note with its match level, and choosing it opens the note.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { test } from "node:test";
import { answerCookieNotice, signUpNewAccount, useStack, withPage } from "../support/journey.mjs";
import { signInElsewhere } from "../support/other-device.mjs";

const context = useStack();
// The label of the match level of a shown percentage.
const levelOf = (percent) => percent >= 70 ? "Excellente Correspondance" : percent >= 50 ? "Bonne Correspondance"
  : percent >= 30 ? "Correspondance Correcte" : percent >= 20 ? "Correspondance Faible" : "Correspondance Très Faible";

// The figures of the page's cards: { card title: { label: value } }.
const figures = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll("main section")].map((section) => [
  section.querySelector("h2")?.textContent,
  Object.fromEntries([...section.querySelectorAll("dt")].map((term) => [term.textContent, term.nextElementSibling?.textContent])),
])));

test("notes and tasks indexed from the embeddings page are found by meaning from the header", async (t) => withPage(t, context, "search-journey", async (page, errors) => {
  const { stack } = context;
  const { email, password } = await signUpNewAccount(page, stack.url, "recherche");

  // Written by another device of the account, straight to the backend: nothing has indexed them.
  const elsewhere = await signInElsewhere(stack.backendUrl, stack.anonKey, email, password);
  const owned = (fields) => ({ id: randomUUID(), user_id: elsewhere.userId, ...fields });
  const budget = owned({
    title: "Budget prévisionnel",
    content: "Le budget prévisionnel de l'entreprise pour l'année : charges, recettes et investissements prévus par trimestre.",
  });
  await elsewhere.addNotes([budget, owned({
    title: "Tarte aux pommes",
    content: "La recette de la tarte aux pommes : une pâte brisée, quatre pommes, du sucre et une pincée de cannelle.",
  })]);
  await elsewhere.addRows("tasks", [owned({
    title: "Appeler le plombier", description: "Fuite sous l'évier de la cuisine", status: "todo", priority: "medium",
  })]);

  // The index page: everything indexed after "Tout générer".
  await page.goto(stack.url + "/embeddings");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Gestion des Embeddings" }).waitFor();
  assert.deepEqual((await figures(page))["Notes"], { "Total:": "2", "Avec embeddings:": "0", "Sans embeddings:": "2" });
  await page.getByRole("button", { name: "Tout générer" }).click();
  await page.getByText("Tous les embeddings ont été générés !").waitFor({ timeout: 60000 });
  assert.deepEqual(await figures(page), {
    "Notes": { "Total:": "2", "Avec embeddings:": "2", "Sans embeddings:": "0" },
    "Tâches": { "Total:": "1", "Avec embeddings:": "1", "Sans embeddings:": "0" },
    "File d'attente": { "Éléments en attente:": "0" },
    "Actions": {},
  });
  assert.equal(await page.getByRole("button", { name: "Tout générer" }).isDisabled(), true);
  assert.equal(await page.getByRole("button", { name: "Traiter 10 éléments" }).isDisabled(), true);

  // The search dialog from the header: a blank query cannot be searched.
  await page.getByRole("button", { name: "Recherche sémantique IA (⌘K)" }).click();
  const dialog = page.getByRole("dialog", { name: "AI Semantic Search" });
  await dialog.getByText("Recherchez par signification, pas seulement par mots-clés.").waitFor();
  assert.equal(await dialog.getByText("embeddings en génération...").count(), 0);
  assert.equal(await dialog.getByRole("button", { name: "Search" }).isDisabled(), true);
  assert.equal(await dialog.getByLabel("Similarity:").inputValue(), "0.3");
  await dialog.getByLabel("Similarity:").selectOption({ label: "Very Low (10%)" });
  await dialog.getByLabel("Texte recherché").fill("budget de l'entreprise");
  await dialog.getByLabel("Texte recherché").press("Enter");
  await dialog.getByText(/^Found/).waitFor();
  await dialog.getByText(/tokens used$/).waitFor();

  const first = dialog.getByRole("tabpanel").getByRole("listitem").first().getByRole("button");
  const firstText = await first.innerText();
  assert.match(firstText, /Budget prévisionnel/);
  const percent = Number(firstText.match(/(\d+)%/)?.[1]);
  assert.ok(percent >= 10 && firstText.includes(levelOf(percent)), "the best hit shows its level: " + firstText);

  await first.click();
  await dialog.waitFor({ state: "hidden" });
  // The hit leads to /notes?id=<id>, which the notes page reads and drops at once.
  await page.waitForURL((url) => url.pathname === "/notes");
  const title = page.getByRole("textbox", { name: "Titre", exact: true });
  await title.waitFor();
  assert.equal(await title.inputValue(), "Budget prévisionnel");

  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
