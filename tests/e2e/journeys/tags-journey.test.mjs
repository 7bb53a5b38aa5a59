// Journey through the tag page in a real browser: reach "/tags" from the "Pages" menu, create a
// tag with the dialog (name, description, colour, favourite), find its card, keep it across a
// reload, rename it in the edit dialog, and delete it behind the confirmation.
import assert from "node:assert/strict";
import { test } from "node:test";
import { signUpNewAccount, useStack, withPage, writeNote } from "../support/journey.mjs";

const context = useStack();

test("a user creates, edits and deletes a tag on the tag page", async (t) => withPage(t, context, "tags-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "tags");
  await page.goto(stack.url + "/dashboard");
  await page.getByRole("button", { name: "Dashboard" }).click();
  await page.getByRole("menu", { name: "Pages" }).getByRole("menuitem", { name: "Tags" }).click();
  await page.waitForURL(/\/tags$/);
  await page.getByRole("heading", { name: "Tag Management" }).waitFor();
  await page.getByText("No tags yet. Create your first tag to get started!").waitFor();

  // Create: the button waits for a name; the chosen colour is the one checked.
  await page.getByRole("button", { name: "New Tag" }).click();
  const create = page.getByRole("dialog", { name: "Create New Tag" });
  const createButton = create.getByRole("button", { name: "Create Tag" });
  assert.equal(await createButton.isDisabled(), true);
  await create.getByLabel("Name *").fill("Travail");
  await create.getByLabel("Description").fill("Tout ce qui touche au bureau");
  const green = create.getByRole("radio", { name: "#22c55e" });
  await green.click();
  assert.equal(await green.getAttribute("aria-checked"), "true");
  assert.equal(await create.getByRole("radio", { name: "#3b82f6" }).getAttribute("aria-checked"), "false");
  await create.getByLabel("Mark as favorite").check();
  await createButton.click();
  await create.waitFor({ state: "hidden" });

  // The card: badge in the colour, favourite, description, usage and creation day.
  const card = page.getByRole("article", { name: "Travail" });
  await card.waitFor();
  await card.getByText("Tout ce qui touche au bureau").waitFor();
  await card.getByText("Used 0 times").waitFor();
  const today = await page.evaluate(() => new Date().toLocaleDateString());
  await card.getByText(today).waitFor();
  assert.equal(await card.getByRole("button", { name: "Remove from favorites" }).getAttribute("aria-pressed"), "true");
  assert.equal(await card.getByText("Travail", { exact: true }).evaluate((el) => getComputedStyle(el.parentElement).color), "rgb(34, 197, 94)");

  // Kept across a reload.
  await page.reload();
  await card.waitFor();

  // Edit: the dialog is filled from the tag; the new name replaces the old one.
  await card.getByRole("button", { name: "Edit tag" }).click();
  const edit = page.getByRole("dialog", { name: "Edit Tag" });
  assert.equal(await edit.getByLabel("Name *").inputValue(), "Travail");
  assert.equal(await edit.getByRole("radio", { name: "#22c55e" }).getAttribute("aria-checked"), "true");
  assert.equal(await edit.getByLabel("Mark as favorite").isChecked(), true);
  await edit.getByLabel("Name *").fill("Bureau");
  await edit.getByLabel("Mark as favorite").uncheck();
  await edit.getByRole("button", { name: "Save Changes" }).click();
  await edit.waitFor({ state: "hidden" });
  const renamed = page.getByRole("article", { name: "Bureau" });
  await renamed.getByRole("button", { name: "Add to favorites" }).waitFor();
  assert.equal(await page.getByRole("article", { name: "Travail" }).count(), 0);

  // Delete behind the confirmation, which names the tag.
  await renamed.getByRole("button", { name: "Delete tag" }).click();
  const confirm = page.getByRole("dialog", { name: "Delete Tag" });
  await confirm.getByText('Are you sure you want to delete the tag "Bureau"? This will remove it from all tasks and notes. This action cannot be undone.').waitFor();
  await confirm.getByRole("button", { name: "Delete" }).click();
  await confirm.waitFor({ state: "hidden" });
  await page.getByText("No tags yet. Create your first tag to get started!").waitFor();
  await page.reload();
  await page.getByText("No tags yet. Create your first tag to get started!").waitFor();
  assert.equal(await page.getByRole("article", { name: "Bureau" }).count(), 0);

  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

test("a tag created from the typed text in a note's tag bar is attached, shown on the card and listed on the tag page",
  async (t) => withPage(t, context, "note-tags-journey", async (page, errors) => {
    const { stack } = context;
    await signUpNewAccount(page, stack.url, "notetags");
    await page.goto(stack.url + "/notes");
    await writeNote(page, "Courses", "pain et fromage");
    await page.getByRole("article", { name: "Courses" }).click();
    await page.getByRole("button", { name: "Tags" }).click();
    await page.getByRole("button", { name: "Ajouter des tags..." }).click();
    await page.getByPlaceholder("Search or create tags...").fill("Urgent");
    await page.getByRole("option", { name: 'Create "Urgent"' }).click();
    await page.getByText("1 / 10 tags selected").waitFor();
    await page.getByText("Enregistré à l'instant").waitFor();
    await page.getByRole("button", { name: "Retour" }).click();

    // The card shows the tag; after a reload the link is still there.
    await page.getByRole("article", { name: "Courses" }).getByText("Urgent").waitFor();
    await page.reload();
    await page.getByRole("article", { name: "Courses" }).getByText("Urgent").waitFor();
    // The same name typed in another case offers no second tag.
    await page.getByRole("article", { name: "Courses" }).click();
    await page.getByRole("button", { name: "Tags" }).click();
    await page.getByRole("button", { name: "Ajouter des tags..." }).click();
    await page.getByPlaceholder("Search or create tags...").fill("URGENT");
    await page.getByText("No tags found.").waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Retour" }).click();

    await page.goto(stack.url + "/tags");
    await page.getByRole("article", { name: "Urgent" }).waitFor();
    assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
  }));
