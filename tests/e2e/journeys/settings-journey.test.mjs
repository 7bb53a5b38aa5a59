// Journey through the personal settings of the profile page in a real browser: an own OpenAI
// key turns the header's credit badge into "∞ IA" and removing it brings the credits back; a
// preferred model survives a reload; a custom theme, once activated, recolours the page at once
// and again after a reload; a second theme under the same name is refused.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();
const kThemeName = "Sombre bleu";
const kThemeBackground = "#1e3a8a";
const kThemeBackgroundRgb = "rgb(30, 58, 138)";

// Waits until the header's credit badge (in the tools panel) reads `text`.
async function expectCreditBadge(page, text) {
  await page.getByRole("button", { name: "Outils" }).click();
  await page.getByRole("dialog", { name: "Outils" }).getByRole("link", { name: "Crédits IA : " + text }).waitFor();
  await page.keyboard.press("Escape");
}

const pageBackground = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

async function createTheme(page, name) {
  await page.getByRole("button", { name: "Créer un nouveau thème" }).click();
  const editor = page.getByRole("dialog", { name: "Créer un nouveau thème" });
  await editor.getByLabel("Nom du thème").fill(name);
  await editor.getByLabel("Background", { exact: true }).fill(kThemeBackground);
  await editor.getByRole("button", { name: "Créer le thème" }).click();
  return editor;
}

test("AI key and credits, preferred model, custom theme", async (t) => withPage(t, context, "settings-journey", async (page) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "reglages");
  await page.goto(stack.url + "/profile");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Mon Profil" }).waitFor();
  const credits = (await callCore(page, "account.getProfile")).ai_credits;

  // An own OpenAI key: shown as active, never read back, and the badge turns unlimited.
  const keys = page.locator("#ai-keys");
  await keys.getByText("Crédits IA disponibles").waitFor();
  const keyField = keys.getByLabel("Clé API OpenAI");
  assert.equal(await keyField.getAttribute("placeholder"), "sk-...");
  await keyField.fill("sk-test-123");
  await keys.getByRole("button", { name: "Enregistrer", exact: true }).click();
  await page.getByText("Clé API OpenAI enregistrée avec succès.").waitFor();
  await keys.getByText("OpenAI active", { exact: true }).waitFor();
  assert.equal(await keyField.inputValue(), "");
  await expectCreditBadge(page, "∞ IA");

  // Removing it brings the credits back.
  await keys.getByRole("button", { name: "Supprimer la clé" }).click();
  await page.getByText("Clé API OpenAI supprimée.").waitFor();
  await keys.getByText("OpenAI active", { exact: true }).waitFor({ state: "detached" });
  await expectCreditBadge(page, credits + " IA");

  // The preferred model is saved and still chosen after a reload.
  const models = page.locator("#ai-models");
  await models.getByRole("radio", { name: /Claude 3 Haiku/ }).check();
  await models.getByText("Context: 200K tokens").waitFor();
  await models.getByRole("button", { name: "Sauvegarder les préférences" }).click();
  await page.getByText("Préférences IA sauvegardées").waitFor();
  await page.reload();
  await page.locator("#ai-models").getByRole("radio", { name: /Claude 3 Haiku/, checked: true }).waitFor();

  // A custom theme: created inactive, then activated, which recolours the page at once.
  const before = await pageBackground(page);
  assert.notEqual(before, kThemeBackgroundRgb);
  await page.getByText("Aucun thème personnalisé. Créez votre premier thème !").waitFor();
  const editor = await createTheme(page, kThemeName);
  await page.getByText("Thème créé avec succès").waitFor();
  await editor.waitFor({ state: "hidden" });
  const row = page.getByRole("listitem", { name: kThemeName });
  await row.getByRole("button", { name: "Activer" }).click();
  await page.getByText("Thème activé avec succès").waitFor();
  await row.getByText("Actif", { exact: true }).waitFor();
  await until("the page to take the theme's background", async () => (await pageBackground(page)) === kThemeBackgroundRgb);

  // The same name again is refused and the editor stays open.
  const again = await createTheme(page, kThemeName);
  await page.getByText("Un thème avec ce nom existe déjà").waitFor();
  await again.getByRole("button", { name: "Annuler" }).click();
  await again.waitFor({ state: "hidden" });
  assert.equal(await page.getByRole("listitem", { name: kThemeName }).count(), 1);

  // The active theme is shown again when the application starts.
  await page.reload();
  await page.getByRole("heading", { name: "Mon Profil" }).waitFor();
  await until("the active theme after a reload", async () => (await pageBackground(page)) === kThemeBackgroundRgb);
}));
