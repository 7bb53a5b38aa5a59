// Journey of a task's repository link in a real browser, the core reading a fake of the GitHub
// and GitLab APIs on loopback: a hostile address refused in the form, a GitHub issue linked and
// previewed on its card and in its details with one request (the cache answers the second), the
// card opening only the address rebuilt from the link's checked parts, and a GitLab merge
// request read with its project path encoded.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import { startGitServices } from "../support/git-services.mjs";
import { answerCookieNotice, signUpNewAccount, useStack, withPage } from "../support/journey.mjs";

let services = null;
const context = useStack({
  hostArgs: async () => {
    services = await startGitServices();
    return services.hostArgs();
  },
});
after(async () => { await services?.close(); });

async function createTaskWithLink(page, title, address) {
  await page.getByRole("button", { name: "Nouvelle tâche" }).click();
  const create = page.getByRole("dialog", { name: "Créer une nouvelle tâche" });
  await create.getByLabel("Titre *").fill(title);
  await create.getByRole("button", { name: "Add GitHub/GitLab Link" }).click();
  const field = create.getByPlaceholder("https://github.com/owner/repo/issues/123");
  await field.fill("https://github.com.evil.example/octo/hello/issues/7");
  await create.getByRole("button", { name: "Save", exact: true }).click();
  await create.getByText("Please enter a valid GitHub or GitLab issue/PR URL").waitFor();
  await field.fill(address);
  await create.getByRole("button", { name: "Save", exact: true }).click();
  await create.getByText("Linked Issue").waitFor();
  await create.getByRole("button", { name: "Créer la tâche" }).click();
  await create.waitFor({ state: "hidden" });
}

test("a linked issue is previewed from the service once an hour and opens only its checked address", async (t) => withPage(t, context, "task-links-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "liens");
  await page.goto(stack.url + "/tasks");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByRole("heading", { name: "Mes Tâches" }).waitFor();

  await createTaskWithLink(page, "Corriger le démarrage", "https://github.com/octo/hello/issues/7#issuecomment-1");
  const card = page.getByRole("article", { name: "Corriger le démarrage", exact: true });
  await card.getByText("Écran blanc au démarrage").waitFor();
  await card.getByText("open", { exact: true }).waitFor();
  assert.equal(services.requests("/gh/repos/octo/hello/issues/7"), 1);

  await card.getByRole("button", { name: "Corriger le démarrage" }).click();
  const details = page.getByRole("dialog", { name: "Corriger le démarrage" });
  await details.getByText("Écran blanc au démarrage").waitFor();
  assert.equal(services.requests("/gh/repos/octo/hello/issues/7"), 1, "the second preview is read from the cache");

  await page.evaluate(() => {
    window.__opened = [];
    window.open = (url) => { window.__opened.push(url); return null; };
  });
  await details.getByText("Écran blanc au démarrage").click();
  assert.deepEqual(await page.evaluate(() => window.__opened), ["https://github.com/octo/hello/issues/7"]);
  await page.keyboard.press("Escape");

  await createTaskWithLink(page, "Relire la page", "https://gitlab.com/grp/proj/-/merge_requests/3");
  await page.getByRole("article", { name: "Relire la page", exact: true }).getByText("Nouvelle page d'accueil").waitFor();
  assert.equal(services.requests("/gl/projects/grp%2Fproj/merge_requests/3"), 1);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
