// Journey through sharing and comments with two users in two browsers: A shares a note with B
// found by B's whole address (read access), is offered B no more, raises B to write access
// (kept when the dialog opens again, and seen by B); then comments on the note mentioning B
// (highlighted, B notified), edits that comment and deletes another, which stays gone after a
// reload.
import assert from "node:assert/strict";
import { test } from "node:test";
import { callCore, signUpNewAccount, until, useStack, withPage, writeNote } from "../support/journey.mjs";

const context = useStack();
const kTitle = "Plan du trimestre";

async function openNote(page, url) {
  await page.goto(url + "/notes");
  await page.getByRole("article", { name: kTitle }).click();
  await page.getByRole("button", { name: "Partager", exact: true }).waitFor();
}

async function openShareDialog(page) {
  await page.getByRole("button", { name: "Partager", exact: true }).click();
  return page.getByRole("dialog", { name: "Partager: " + kTitle });
}

async function openComments(page) {
  await page.getByRole("button", { name: "Commentaires", exact: true }).click();
  return page.getByRole("dialog", { name: "Commentaires" });
}

test("a note is shared with another user and discussed with a mention", async (t) =>
  withPage(t, context, "sharing-journey-b", async (pageB) =>
    withPage(t, context, "sharing-journey-a", async (pageA, errors) => {
      const { stack } = context;
      const b = await signUpNewAccount(pageB, stack.url, "bea");
      const bId = (await callCore(pageB, "auth.getUser")).user.id;
      const bLocalPart = b.email.split("@")[0];

      await signUpNewAccount(pageA, stack.url, "alix");
      await pageA.goto(stack.url + "/notes");
      await writeNote(pageA, kTitle, "Objectifs et jalons");
      await openNote(pageA, stack.url);
      const noteId = (await callCore(pageA, "notes.getState")).notes.find((note) => note.title === kTitle).id;

      // Share with B at the default level, "Lecture".
      let dialog = await openShareDialog(pageA);
      await dialog.getByText("Partagez ce note avec d'autres utilisateurs").waitFor();
      await dialog.getByText("Pas encore de partages").waitFor();
      const field = dialog.getByLabel("Email de l'utilisateur");
      await field.fill(b.email);
      await dialog.getByRole("list", { name: "Suggestions" }).getByRole("button", { name: b.email }).click();
      assert.equal(await field.inputValue(), b.email);
      assert.equal(await dialog.getByRole("radio", { name: "Lecture" }).isChecked(), true);
      await dialog.getByRole("button", { name: "Partager", exact: true }).click();
      await dialog.getByRole("heading", { name: "Partagé avec (1)" }).waitFor();
      const row = dialog.getByRole("listitem", { name: b.email });
      assert.equal(await row.getByRole("combobox").inputValue(), "read");
      await until("the form to start again", async () => (await field.isEnabled()) && (await field.inputValue()) === "");

      // B holds a share now: the same address offers nothing.
      await field.fill(b.email);
      await dialog.getByText("Cet utilisateur a déjà accès à cette ressource").waitFor();
      assert.equal(await dialog.getByRole("list", { name: "Suggestions" }).count(), 0);

      // Raised to "Écriture": kept when the dialog opens again, and B's device sees it too.
      await row.getByRole("combobox", { name: "Niveau d'accès de " + b.email }).selectOption({ label: "Écriture" });
      await dialog.getByRole("button", { name: "Fermer" }).click();
      await dialog.waitFor({ state: "hidden" });
      dialog = await openShareDialog(pageA);
      await dialog.getByRole("heading", { name: "Partagé avec (1)" }).waitFor();
      assert.equal(await dialog.getByRole("listitem", { name: b.email }).getByRole("combobox").inputValue(), "write");
      await until("B to see the write access", async () => {
        await callCore(pageB, "shares.fetchShares", { resourceType: "note", resourceId: noteId });
        const { shares } = await callCore(pageB, "shares.getState");
        return shares.some((share) => share.resource_id === noteId && share.shared_with_user_id === bId && share.permission === "write");
      });
      await dialog.getByRole("button", { name: "Fermer" }).click();
      await dialog.waitFor({ state: "hidden" });

      // A comment mentioning B, and one more.
      const sheet = await openComments(pageA);
      await sheet.getByText("Aucun commentaire pour le moment").waitFor();
      const mentionText = "Merci @" + bLocalPart + " pour la relecture";
      const box = sheet.getByLabel("Nouveau commentaire");
      await box.fill(mentionText);
      await sheet.getByRole("button", { name: "Commenter" }).click();
      const first = sheet.getByRole("article").filter({ hasText: "pour la relecture" });
      await first.locator("mark", { hasText: "@" + bLocalPart }).waitFor();
      await until("the comment box to empty", async () => (await box.isEnabled()) && (await box.inputValue()) === "");
      await box.fill("Brouillon à retirer");
      await sheet.getByRole("button", { name: "Commenter" }).click();
      const second = sheet.getByRole("article").filter({ hasText: "Brouillon à retirer" });
      await second.waitFor();
      await sheet.getByRole("heading", { name: "Commentaires (2)" }).waitFor();
      const { comments } = await callCore(pageA, "comments.getState");
      assert.deepEqual(comments.find((comment) => comment.content === mentionText).mentions, [bId]);

      // Edit the first: "(modifié)".
      await first.getByRole("button", { name: "Modifier" }).click();
      await first.getByLabel("Modifier le commentaire").fill(mentionText + " attentive");
      await first.getByRole("button", { name: "Enregistrer" }).click();
      await first.getByText("(modifié)").waitFor();
      await first.getByText("pour la relecture attentive").waitFor();

      // Delete the second, behind the confirmation.
      await second.getByRole("button", { name: "Supprimer" }).click();
      const confirm = pageA.getByRole("dialog", { name: "Supprimer le commentaire ?" });
      await confirm.getByText("Cette action est irréversible. Le commentaire sera supprimé définitivement.").waitFor();
      await confirm.getByRole("button", { name: "Supprimer" }).click();
      await second.waitFor({ state: "detached" });
      await sheet.getByRole("heading", { name: "Commentaires (1)" }).waitFor();

      // After a reload: the edited comment only.
      await openNote(pageA, stack.url);
      const again = await openComments(pageA);
      await again.getByRole("article").filter({ hasText: "pour la relecture attentive" }).getByText("(modifié)").waitFor();
      await again.getByRole("heading", { name: "Commentaires (1)" }).waitFor();
      assert.equal(await again.getByText("Brouillon à retirer").count(), 0);

      // B is told of the share and of the mention.
      await until("B's notifications", async () => {
        await callCore(pageB, "notifications.fetchNotifications");
        const { notifications } = await callCore(pageB, "notifications.getState");
        const types = notifications.filter((notice) => notice.resource_id === noteId).map((notice) => notice.notification_type);
        return types.includes("share") && types.includes("mention");
      });
      assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
    })));
