// Journey through the workspace shell in a real browser: the "Pages" menu, "g" then a letter,
// the command palette filtered by a typed word, the shortcuts dialog, the theme (kept across a
// reload, following the system when "system") and the cookie choice (kept across reloads).
import assert from "node:assert/strict";
import { test } from "node:test";
import { runCommand, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

const htmlTheme = (page) => page.evaluate(() =>
  document.documentElement.classList.contains("dark") ? "dark" : document.documentElement.classList.contains("light") ? "light" : "none");

test("the shell moves between pages by menu, keys and palette, and keeps theme and cookie choices", async (t) => withPage(t, context, "shell-journey", async (page) => {
  const { stack } = context;
  await page.emulateMedia({ colorScheme: "light" });
  await signUpNewAccount(page, stack.url, "camille");
  await page.goto(stack.url + "/dashboard");

  // The cookie notice comes after a second; refusing everything is kept across reloads.
  const banner = page.getByRole("region", { name: "Gestion des Cookies" });
  await banner.getByRole("button", { name: "Tout refuser" }).click();
  await banner.waitFor({ state: "hidden" });
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("quillmark-cookie-preferences"))),
    { necessary: true, analytics: false, marketing: false });

  // "Pages" menu: its button names the current page.
  await page.getByRole("button", { name: "Dashboard" }).click();
  await page.getByRole("menu", { name: "Pages" }).getByRole("menuitem", { name: "Notes" }).click();
  await page.waitForURL(/\/notes$/);
  await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
  assert.equal(await page.getByRole("button", { name: "Notes" }).first().isVisible(), true);

  // "g" then a letter, outside text fields.
  await page.locator("body").click({ position: { x: 5, y: 300 } });
  await page.keyboard.press("g");
  await page.getByText("Press key:").waitFor();
  await page.keyboard.press("d");
  await page.waitForURL(/\/dashboard$/);

  // The palette filtered by a typed word; "Go to Settings" leads to the profile.
  await runCommand(page, "account", "Go to Profile");
  await page.waitForURL(/\/profile/);
  await page.getByRole("heading", { name: "Mon Profil" }).waitFor();

  // The shortcuts dialog opens from the keyboard and closes with Escape.
  await page.locator("body").click({ position: { x: 5, y: 300 } });
  await page.keyboard.press("Control+Shift+?");
  const shortcuts = page.getByRole("dialog", { name: "Keyboard Shortcuts" });
  await shortcuts.waitFor();
  await page.keyboard.press("Escape");
  await shortcuts.waitFor({ state: "hidden" });

  // Theme: chosen dark survives a reload; "system" follows the system live.
  assert.equal(await htmlTheme(page), "light");
  await runCommand(page, "night", "Switch to Dark Theme");
  assert.equal(await htmlTheme(page), "dark");
  await page.reload();
  await page.getByRole("heading", { name: "Mon Profil" }).waitFor();
  assert.equal(await htmlTheme(page), "dark");
  await runCommand(page, "auto", "Use System Theme");
  assert.equal(await htmlTheme(page), "light");
  await page.emulateMedia({ colorScheme: "dark" });
  await until("the theme to follow the system", async () => (await htmlTheme(page)) === "dark");

  // The cookie choice held: no notice after a reload.
  await page.waitForTimeout(1500);
  assert.equal(await banner.count(), 0);

  // An unknown workspace path shows the not-found page, not the landing page.
  await page.goto(stack.url + "/nulle-part");
  await page.getByRole("heading", { name: "Page introuvable" }).waitFor();
}));
