// Journey through the AI usage of the profile page: a note summarised by the built-in offline
// AI service spends one credit, and the profile's "Utilisation de l'IA" section then lists
// today's UTC day (in French) with one answer, one credit and nothing from the cache, under its
// chart. The web edition's update section only says that updates belong to the desktop edition.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, typeInEditor, useStack, withPage } from "../support/journey.mjs";

const context = useStack();
const kParagraph = "Le lancement du nouveau site approche et le site doit être prêt pour les clients. " +
  "Les clients attendent le nouveau site depuis des mois. Le lancement demande encore des tests du site.";

const utcDay = () => new Date().toISOString().slice(0, 10);
const frenchDay = (day) => new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short", timeZone: "UTC" }).format(new Date(day));

test("one summary shows as today's row of the AI usage; updates are for the desktop edition", async (t) => withPage(t, context, "ai-usage-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "usage");
  await page.goto(stack.url + "/notes");
  await answerCookieNotice(page, "Tout accepter");
  const credits = (await callCore(page, "account.getProfile")).ai_credits;

  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Note vierge/ }).click();
  await page.getByLabel("Titre").fill("Lancement");
  await typeInEditor(page, kParagraph);
  await page.getByText("Enregistré à l'instant").waitFor();
  const before = utcDay();
  await page.getByRole("button", { name: "IA", exact: true }).click();
  await page.getByRole("menu", { name: "Commandes IA" }).getByRole("menuitem", { name: /^Résumer/ }).click();
  await page.getByText("Commande exécutée").waitFor();
  const after = utcDay();
  assert.equal((await callCore(page, "account.getProfile")).ai_credits, credits - 1);

  await page.getByRole("button", { name: "Retour" }).click();
  await page.goto(stack.url + "/profile");
  const usage = page.locator("#ai-usage");
  await usage.getByText("30 derniers jours (jours UTC)").waitFor();
  const table = usage.getByRole("table", { name: "Utilisation de l'IA par jour" });
  await table.waitFor();
  const rows = table.locator("tbody tr");
  assert.equal(await rows.count(), 1);
  const day = await rows.first().locator("time").getAttribute("datetime");
  assert.ok(day === before || day === after, "the answer's UTC day, " + day);
  const cells = await rows.first().locator("td").allInnerTexts();
  assert.deepEqual(cells.slice(0, 4), [frenchDay(day), "1", "1", "0"]);
  assert.match(cells[4], /^[1-9]/, "some tokens");
  await usage.locator(".recharts-legend-wrapper").getByText("Depuis le cache").waitFor();

  const updates = page.locator("#updates");
  await updates.getByText("Les options de mise a jour automatique sont uniquement disponibles sur la version desktop.").waitFor();
  assert.equal(await updates.getByRole("button").count(), 0);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
