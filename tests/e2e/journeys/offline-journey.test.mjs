// Journey through the web edition in a real browser while the backend goes away: notes made
// and edited offline are shown "Non synchronisé" and reach the backend by themselves within
// seconds once it is back, with nothing duplicated; an edit made on another device while this
// one was offline raises the conflict choice instead of being overwritten.
import assert from "node:assert/strict";
import { test } from "node:test";
import { answerCookieNotice, signUpNewAccount, until as untilWithin, useStack, withPage, writeNote } from "../support/journey.mjs";
import { signInElsewhere } from "../support/other-device.mjs";

// The core probes the backend every 5 s; a change must arrive within a few probes.
const kArrivalMs = 20000;
const context = useStack();
const until = (what, check, timeoutMs = kArrivalMs) => untilWithin(what, check, timeoutMs);

async function retitle(page, from, to) {
  await page.getByRole("article", { name: from }).click();
  await page.getByLabel("Titre").fill(to);
  await page.getByText("Enregistré à l'instant").waitFor();
  await page.getByRole("button", { name: "Retour" }).click();
}

test("changes made while the backend is away reach it by themselves, and a concurrent edit asks", async (t) => withPage(t, context, "offline-journey", async (page, errors) => {
  const { stack } = context;
  const { email, password } = await signUpNewAccount(page, stack.url, "dominique");
  await page.goto(stack.url + "/notes");
  await answerCookieNotice(page, "Fermer");
  await page.getByRole("heading", { name: "Mes Notes" }).waitFor();
  await writeNote(page, "Avant la coupure", "déjà envoyée");
  const elsewhere = await signInElsewhere(stack.backendUrl, stack.anonKey, email, password);
  await until("the first note on the backend", async () => (await elsewhere.notes()).length === 1);

  // The backend stops: everything still saves here and is marked as not yet sent.
  await stack.backend.stop();
  await writeNote(page, "Hors ligne un", "écrite sans serveur");
  await writeNote(page, "Hors ligne deux", "elle aussi");
  await retitle(page, "Avant la coupure", "Avant la coupure, revue");
  for (const title of ["Hors ligne un", "Hors ligne deux", "Avant la coupure, revue"]) {
    await page.getByRole("article", { name: title }).getByText("Non synchronisé").waitFor();
  }

  // It comes back: without pressing anything the changes arrive, once each.
  await stack.backend.start();
  const rows = await until("the offline changes on the backend", async () => {
    const notes = await elsewhere.notes();
    const titles = notes.map((note) => note.title).sort();
    return titles.join("|") === ["Avant la coupure, revue", "Hors ligne deux", "Hors ligne un"].join("|") && notes;
  });
  assert.equal(rows.length, 3, "nothing duplicated");
  await until("the badges to clear", async () => (await page.getByText("Non synchronisé").count()) === 0);

  // Only this device loses its link; another device edits the same note meanwhile.
  await stack.link.cut();
  await retitle(page, "Hors ligne un", "Titre choisi ici");
  const shared = (await elsewhere.notes()).find((note) => note.title === "Hors ligne un");
  await elsewhere.editNote(shared, "Titre choisi ailleurs");
  await stack.link.restore();
  const conflict = page.getByText("Sync conflict detected in note");
  await conflict.waitFor({ timeout: kArrivalMs });
  assert.equal((await elsewhere.notes()).find((note) => note.id === shared.id).title, "Titre choisi ailleurs",
    "the local edit waits for the choice");
  await page.getByRole("button", { name: "Keep Local" }).click();
  await until("the kept local title on the backend", async () =>
    (await elsewhere.notes()).find((note) => note.id === shared.id).title === "Titre choisi ici");
  assert.equal((await elsewhere.notes()).length, 3);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
