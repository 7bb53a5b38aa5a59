// Journey through live co-editing with three users in three browsers: A shares a note with B
// for reading; B finds it under "Partagées avec moi" and follows A's typing without a reload,
// seeing A among the people on the note. Raised to writing, B types and A sees it; both type
// at once and end with the same text, which the stored note holds after A reloads. C, who has
// no share, is refused the note's channel. A task shared for writing shows on B's tasks page,
// where B changes its status.
import assert from "node:assert/strict";
import { test } from "node:test";
import { callCore, signUpNewAccount, typeInEditor, until, useStack, withPage, writeNote } from "../support/journey.mjs";

const context = useStack();
const kTitle = "Compte rendu partagé";
const kTaskTitle = "Relire le compte rendu";

const editorOf = (page) => page.getByLabel("Contenu de la note");
const sharedList = (page) => page.getByRole("list", { name: "Partagées avec moi" });

async function openOwnNote(page, url) {
  await page.goto(url + "/notes");
  await page.getByRole("article", { name: kTitle }).click();
  await editorOf(page).waitFor();
}

// Opens the share dialog of A's open note, runs `body(dialog)` and closes it.
async function inShareDialog(page, body) {
  await page.getByRole("button", { name: "Partager", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Partager: " + kTitle });
  await body(dialog);
  await dialog.getByRole("button", { name: "Fermer" }).click();
  await dialog.waitFor({ state: "hidden" });
}

// B opens the shared note from the notes page once the backend gives B the share's `level`.
async function openSharedNote(page, url, noteId, level) {
  await until("the note shared at level " + level.label, async () => {
    const { items } = await callCore(page, "shares.sharedWithMe");
    return items.some((item) => item.note?.id === noteId && item.share.permission === level.value);
  });
  await page.goto(url + "/notes");
  const row = sharedList(page).getByRole("listitem").filter({ hasText: kTitle });
  await row.getByText(level.label, { exact: true }).waitFor();
  await row.getByRole("button", { name: kTitle }).click();
  await editorOf(page).waitFor();
}

// Types `text` at the very start of the open note (while the other types at its end).
async function typeAtStart(page, text) {
  await editorOf(page).click();
  await page.keyboard.press("Control+Home");
  await page.keyboard.type(text);
}

// The document's text as its blocks hold it, without the others' cursors and their names.
async function documentText(page) {
  return editorOf(page).evaluate((editor) => {
    const copy = editor.cloneNode(true);
    for (const cursor of copy.querySelectorAll(".bn-collaboration-cursor__base")) cursor.remove();
    return [...copy.querySelectorAll(".bn-inline-content")].map((block) => block.textContent).join("\n");
  });
}

async function waitForText(page, text) {
  await editorOf(page).filter({ hasText: text }).waitFor();
}

test("a shared note is edited live by its owner and its recipient", async (t) =>
  withPage(t, context, "collaboration-c", async (pageC) =>
    withPage(t, context, "collaboration-b", async (pageB, errorsB) =>
      withPage(t, context, "collaboration-a", async (pageA, errorsA) => {
        const { stack } = context;
        const b = await signUpNewAccount(pageB, stack.url, "bastien");
        const bId = (await callCore(pageB, "auth.getUser")).user.id;
        await signUpNewAccount(pageC, stack.url, "capucine");
        const a = await signUpNewAccount(pageA, stack.url, "aurore");

        // A writes a note and shares it with B for reading.
        await pageA.goto(stack.url + "/notes");
        await writeNote(pageA, kTitle, "Texte de départ");
        await openOwnNote(pageA, stack.url);
        const noteId = (await callCore(pageA, "notes.getState")).notes.find((note) => note.title === kTitle).id;
        await inShareDialog(pageA, async (dialog) => {
          await dialog.getByLabel("Email de l'utilisateur").fill(b.email);
          await dialog.getByRole("list", { name: "Suggestions" }).getByRole("button", { name: b.email }).click();
          await dialog.getByRole("button", { name: "Partager", exact: true }).click();
          await dialog.getByRole("heading", { name: "Partagé avec (1)" }).waitFor();
        });
        await waitForText(pageA, "Texte de départ");

        // B reads it: read-only, and A's typing shows up without a reload.
        await openSharedNote(pageB, stack.url, noteId, { value: "read", label: "Lecture" });
        await pageB.getByText("Lecture seule").waitFor();
        assert.equal(await editorOf(pageB).getAttribute("contenteditable"), "false");
        assert.equal(await pageB.getByLabel("Titre").getAttribute("readonly"), "");
        await waitForText(pageB, "Texte de départ");
        await pageB.getByRole("list", { name: "Personnes sur cette note" }).getByText(a.email).waitFor();
        await typeInEditor(pageA, " puis A complète");
        await waitForText(pageB, "puis A complète");

        // Raised to writing, B types and A sees it.
        await inShareDialog(pageA, async (dialog) => {
          await dialog.getByRole("combobox", { name: "Niveau d'accès de " + b.email }).selectOption({ label: "Écriture" });
          await until("the write level to be stored", async () => {
            const { shares } = await callCore(pageA, "shares.getState");
            return shares.some((share) => share.resource_id === noteId && share.shared_with_user_id === bId && share.permission === "write");
          });
        });
        await pageB.getByRole("button", { name: "Retour" }).click();
        await openSharedNote(pageB, stack.url, noteId, { value: "write", label: "Écriture" });
        assert.equal(await pageB.getByText("Lecture seule").count(), 0);
        await waitForText(pageB, "puis A complète");
        await typeInEditor(pageB, " et B ajoute");
        await waitForText(pageA, "et B ajoute");
        await pageA.getByRole("list", { name: "Personnes sur cette note" }).getByText(b.email).waitFor();

        // Both type at the same time, A at the end and B at the start: both editors end with the
        // same text.
        await Promise.all([typeInEditor(pageA, " A tape aussi"), typeAtStart(pageB, "B tape aussi ")]);
        const sameText = await until("both editors to agree", async () => {
          const [textA, textB] = [await documentText(pageA), await documentText(pageB)];
          return textA === textB && textA.includes("A tape aussi") && textA.includes("B tape aussi") && textA;
        });
        assert.equal(sameText.split("Texte de départ").length, 2, "the note's text is there once");

        // The stored note holds both, and so does A's editor after a reload.
        await until("the note to be saved with both texts", async () => {
          const note = await callCore(pageA, "notes.refreshNote", { id: noteId });
          return note.content.includes("A tape aussi") && note.content.includes("B tape aussi");
        });
        await openOwnNote(pageA, stack.url);
        await waitForText(pageA, "A tape aussi");
        await waitForText(pageA, "B tape aussi");

        // C holds no share: the note's channel refuses C.
        const join = await callCore(pageC, "collab.join", { noteId, name: "C", color: "#000000", canEdit: false });
        assert.equal(join.status, "CHANNEL_ERROR");
        await callCore(pageC, "collab.leave", { noteId });

        // A task shared for writing: B changes its status from the tasks page.
        const taskId = await callCore(pageA, "tasks.addTask", { task: { title: kTaskTitle, status: "todo", priority: "medium" } });
        await callCore(pageA, "shares.createShare", { resourceType: "task", resourceId: taskId, sharedWithUserId: bId, permission: "write" });
        await until("the task to reach B's shared items", async () => {
          const { items } = await callCore(pageB, "shares.sharedWithMe");
          return items.some((item) => item.task?.id === taskId);
        });
        await pageB.goto(stack.url + "/tasks");
        const taskRow = sharedList(pageB).getByRole("listitem").filter({ hasText: kTaskTitle });
        await taskRow.getByText("Écriture", { exact: true }).waitFor();
        await taskRow.getByLabel("Statut").selectOption({ label: "En cours" });
        await until("A's task to be in progress", async () => {
          await callCore(pageA, "tasks.fetchTasks");
          const { tasks } = await callCore(pageA, "tasks.getState");
          return tasks.find((task) => task.id === taskId)?.status === "in-progress";
        });

        for (const errors of [errorsA, errorsB]) assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
      }))));
