// Journey of the notification bell between three users, each in a browser context of their own
// (so a workspace of their own), against a real backend on loopback. A shares a note with B: B's
// bell counts it without any reload, B's window (in the background) shows it as a system
// notification, and opening the entry lands on the note and clears the badge; deleting it
// empties B's list. C's bell never counts anything. B mentions A in a comment on the note: A's
// bell counts it, "Mark all read" clears the badge, and "Delete all" in the sheet of all
// notifications empties the list.
import assert from "node:assert/strict";
import { test } from "node:test";
import { callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

const bell = (page) => page.getByRole("button", { name: /^Notifications/ });
const quietBell = (page) => page.getByRole("button", { name: "Notifications", exact: true });
const bellMenu = (page) => page.getByRole("dialog", { name: "Notifications" });

// A context whose window is in the background and may show system notifications; each one
// shown is recorded by title in `window.__shown`.
async function backgroundContext(browser, url) {
  const browserContext = await browser.newContext();
  await browserContext.grantPermissions(["notifications"], { origin: url });
  await browserContext.addInitScript(() => {
    window.__shown = [];
    document.hasFocus = () => false;
    const Platform = window.Notification;
    window.Notification = class extends Platform {
      constructor(title, options) {
        super(title, options);
        window.__shown.push(title);
      }
    };
  });
  return browserContext;
}

// Signs up, leaves the dashboard for the notes page (a page with nothing opening by itself)
// and returns the new user's id once the bell is there.
async function enterWorkspace(page, name) {
  await signUpNewAccount(page, context.stack.url, name);
  await page.goto(context.stack.url + "/notes");
  await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
  await bell(page).waitFor();
  const { session } = await callCore(page, "auth.getSession");
  return session.user.id;
}

async function openBell(page) {
  await bell(page).click();
  await bellMenu(page).waitFor();
  return bellMenu(page);
}

test("a share and a mention reach the right bells without reload, and are read, opened and deleted there", async (t) => {
  const { stack } = context;
  const backgroundB = await backgroundContext(context.browser, stack.url);
  t.after(() => backgroundB.close());
  await withPage(t, context, "notifications-journey-a", (pageA, errorsA) =>
    withPage(t, { ...context, browser: backgroundB }, "notifications-journey-b", (pageB, errorsB) =>
      withPage(t, context, "notifications-journey-c", async (pageC, errorsC) => {
        const idA = await enterWorkspace(pageA, "alice");
        const idB = await enterWorkspace(pageB, "bruno");
        await enterWorkspace(pageC, "chloe");
        await (await openBell(pageC)).getByText("No notifications yet").waitFor();
        await pageC.keyboard.press("Escape");

        // A shares a note with B: B's bell counts it, as it is, and B's background window announces it.
        const note = await callCore(pageA, "notes.addNote", { note: { title: "Plan partagé", content: "" }, wait: true });
        await callCore(pageA, "shares.createShare", { resourceType: "note", resourceId: note.id, sharedWithUserId: idB, permission: "read" });
        await pageB.getByRole("button", { name: "Notifications (1 non lue)" }).waitFor();
        assert.equal((await bell(pageB).innerText()).trim(), "1");
        await until("B's system notification", async () => (await pageB.evaluate(() => window.__shown)).includes("Shared with you: note"));

        // Opening the entry lands on the note and clears the badge; the entry stays, read.
        let menu = await openBell(pageB);
        await menu.getByRole("button", { name: "Mark as read" }).waitFor();
        const landed = pageB.waitForURL(stack.url + "/notes?id=" + note.id);
        await menu.getByRole("menuitem", { name: /^Shared with you: note/ }).click();
        await landed;
        await quietBell(pageB).waitFor();
        menu = await openBell(pageB);
        const entry = menu.getByRole("listitem").filter({ hasText: "Shared with you: note" });
        await entry.waitFor();
        assert.equal(await entry.getByRole("button", { name: "Mark as read" }).count(), 0);
        await entry.getByRole("button", { name: "Delete notification" }).click();
        await menu.getByText("No notifications yet").waitFor();

        // The sharer's bell and the bystander's stay quiet.
        await quietBell(pageA).waitFor();
        await quietBell(pageC).waitFor();

        // B mentions A in a comment on the note: A's bell counts it; "Mark all read" clears it.
        await callCore(pageB, "comments.addComment", { resourceType: "note", resourceId: note.id, content: "Vu @a", mentions: [idA] });
        await pageA.getByRole("button", { name: "Notifications (1 non lue)" }).waitFor();
        menu = await openBell(pageA);
        await menu.getByRole("menuitem", { name: /^You were mentioned in a note/ }).waitFor();
        await menu.getByRole("button", { name: "Mark all read" }).click();
        await quietBell(pageA).waitFor();
        assert.equal(await menu.getByRole("button", { name: "Mark all read" }).count(), 0);

        // Every notification is in the sheet, where "Delete all" asks first, then empties the list.
        await menu.getByRole("menuitem", { name: "View all notifications" }).click();
        const sheet = pageA.getByRole("dialog", { name: "Notifications" });
        await sheet.getByRole("button", { name: /^You were mentioned in a note/ }).waitFor();
        await sheet.getByRole("button", { name: "Delete all" }).click();
        const question = pageA.getByRole("dialog", { name: "Supprimer toutes les notifications ?" });
        await question.getByRole("button", { name: "Tout supprimer" }).click();
        await sheet.getByText("No notifications yet").waitFor();

        assert.equal((await bell(pageC).innerText()).trim(), "");
        for (const errors of [errorsA, errorsB, errorsC]) assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
      })));
});
