// Journey through the note editor's voice notes with Chromium's fake microphone: a saved note
// gets a recording made in English (paused and resumed on the way), heard back, uploaded and
// transcribed by the built-in offline AI service; the recording is then listed as transcribed,
// played from the owner's private copy and deleted. A recording made in French is refused by
// the offline transcriber with its reason, and stays listed as not transcribed.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { chromium } from "playwright-core";
import { answerCookieNotice, callCore, signUpNewAccount, typeInEditor, until, withPage } from "../support/journey.mjs";
import { startStack } from "../support/processes.mjs";

const kSpeech = new URL("../fixtures/voice/speech.wav", import.meta.url).pathname;

// The stack of every journey, and a browser whose microphone is Chromium's fake one, saying an
// English sentence over and over; the permission is granted without a prompt.
const context = { stack: null, browser: null };
before(async () => {
  context.stack = await startStack();
  context.browser = await chromium.launch({
    executablePath: process.env.QUILL_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run", "--disable-quic",
      "--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream", "--autoplay-policy=no-user-gesture-required",
      "--use-file-for-fake-audio-capture=" + kSpeech],
  });
});
after(async () => {
  await context.browser?.close();
  await context.stack?.stop();
});

const kTitle = "Réunion d'équipe";

// The seconds of a shown time "M:SS".
const secondsShown = (text) => {
  const [minutes, seconds] = text.split(":").map(Number);
  return minutes * 60 + seconds;
};

// Opens the recorder of the open note, chooses the recording language and records until the
// counter shows two seconds, with a pause on the way; ends on the stopped recorder.
async function recordTwoSeconds(page, language) {
  await page.getByRole("button", { name: "Note vocale" }).click();
  const dialog = page.getByRole("dialog", { name: "Enregistrer une note vocale" });
  await dialog.getByLabel("Langue de l'enregistrement").selectOption({ label: language });
  await dialog.getByRole("button", { name: "Start Recording" }).click();
  await page.getByText("Recording started").first().waitFor();
  await dialog.getByText("Recording...").waitFor();
  await dialog.getByRole("meter", { name: "Volume Level" }).waitFor();
  const timer = dialog.getByRole("timer");
  await until("one second recorded", async () => secondsShown(await timer.innerText()) >= 1);
  await dialog.getByRole("button", { name: "Pause" }).click();
  await dialog.getByText("Paused").waitFor();
  const paused = secondsShown(await timer.innerText());
  await dialog.getByRole("button", { name: "Resume" }).click();
  await dialog.getByText("Recording...").waitFor();
  await until("two seconds recorded", async () => secondsShown(await timer.innerText()) >= Math.max(2, paused + 1));
  await dialog.getByRole("button", { name: "Stop" }).click();
  await page.getByText("Recording complete").first().waitFor();
  await until("the recording can be heard", () => dialog.getByLabel("Enregistrement", { exact: true })
    .evaluate((audio) => audio.src.startsWith("blob:") && audio.readyState >= 1 && !audio.error));
  return dialog;
}

// Writes down every text the page's buttons take from now on (in window.buttonTextsSeen), so
// that steps too short to be waited for can still be checked afterwards.
async function watchButtonTexts(page) {
  await page.evaluate(() => {
    window.buttonTextsSeen = [];
    new MutationObserver(() => {
      for (const button of document.querySelectorAll("button")) {
        const text = button.textContent.trim();
        if (!window.buttonTextsSeen.includes(text)) window.buttonTextsSeen.push(text);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

test("a recording is transcribed in English, listed, played and deleted; French is refused by the offline transcriber", async (t) => withPage(t, context, "voice-notes", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "voix");
  await page.goto(stack.url + "/notes");
  await answerCookieNotice(page, "Tout accepter");
  await page.getByRole("button", { name: "Nouvelle note" }).click();
  await page.getByRole("dialog", { name: "Choisir un modèle de note" }).getByRole("button", { name: /^Note vierge/ }).click();
  await page.getByLabel("Titre").fill(kTitle);
  await typeInEditor(page, "Ordre du jour");
  await page.getByText("Enregistré à l'instant").waitFor();
  const noteId = (await callCore(page, "notes.getState")).notes.find((note) => note.title === kTitle).id;

  // English: uploaded, transcribed, the dialog closes and the transcription joins the note under its heading.
  let dialog = await recordTwoSeconds(page, "English");
  await watchButtonTexts(page);
  await dialog.getByRole("button", { name: "Upload & Transcribe" }).click();
  await page.getByText("Voice note ready").first().waitFor();
  await dialog.waitFor({ state: "hidden" });
  const seen = await page.evaluate(() => window.buttonTextsSeen);
  assert.ok(seen.includes("Uploading...") && seen.includes("Transcribing..."), "the recorder showed both steps: " + seen.join(", "));
  const [stored] = (await callCore(page, "voiceNotes.getState")).voiceNotes.filter((voiceNote) => voiceNote.note_id === noteId);
  assert.equal(stored.status, "completed");
  assert.ok(stored.duration >= 2, "the duration is the recorder's count: " + stored.duration);
  assert.notEqual(stored.transcription.trim(), "", "the spoken sentence gives words");
  await page.getByText("Note vocale ajoutée").first().waitFor();
  const editor = page.getByLabel("Contenu de la note");
  await editor.getByRole("heading", { name: "Transcription de la note vocale" }).waitFor();
  await until("the transcription saved with the note", async () => {
    const { content } = await callCore(page, "notes.refreshNote", { id: noteId });
    return content.includes("## Transcription de la note vocale") && content.includes(stored.transcription.trim());
  });

  // Listed as transcribed, played from the private copy, then deleted after a confirmation.
  await page.getByRole("button", { name: "Note vocale" }).click();
  dialog = page.getByRole("dialog", { name: "Enregistrer une note vocale" });
  await dialog.getByLabel("Langue de l'enregistrement").getByRole("option", { name: "English", selected: true }).waitFor({ state: "attached" });
  let entry = dialog.getByRole("listitem", { name: stored.title });
  await entry.getByText("Transcrite").waitFor();
  await entry.getByRole("button", { name: "Écouter" }).click();
  await until("the stored recording plays", () => entry.getByLabel("Lecture de " + stored.title)
    .evaluate((audio) => audio.src.startsWith("blob:") && audio.readyState >= 1 && !audio.error));
  await entry.getByRole("button", { name: "Supprimer" }).click();
  const confirm = page.getByRole("dialog", { name: "Supprimer l'enregistrement ?" });
  await confirm.getByRole("button", { name: "Supprimer" }).click();
  await page.getByText("Enregistrement supprimé").first().waitFor();
  await entry.waitFor({ state: "detached" });
  await dialog.getByText("Aucun enregistrement pour cette note.").waitFor();
  await until("the voice note removed from the core", async () =>
    !(await callCore(page, "voiceNotes.getState")).voiceNotes.some((voiceNote) => voiceNote.id === stored.id));
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "hidden" });

  // French: the offline transcriber refuses; the recorder keeps the recording, the list shows it untranscribed.
  dialog = await recordTwoSeconds(page, "Français");
  await dialog.getByRole("button", { name: "Upload & Transcribe" }).click();
  await page.getByText("Upload failed").first().waitFor();
  const refusal = await page.locator("[data-sonner-toast]", { hasText: "Upload failed" }).first().innerText();
  assert.match(refusal, /français|French/i, "the toast gives the transcriber's reason: " + refusal);
  await dialog.getByRole("button", { name: "Upload & Transcribe" }).waitFor();
  assert.equal(await dialog.getByRole("button", { name: "Discard" }).isEnabled(), true);
  entry = dialog.getByRole("listitem").filter({ hasText: "Non transcrite" });
  await entry.waitFor();
  const left = (await callCore(page, "voiceNotes.getState")).voiceNotes.filter((voiceNote) => voiceNote.note_id === noteId);
  assert.deepEqual(left.map((voiceNote) => voiceNote.status), ["uploading"]);

  // Discarding closes the recorder and uploads nothing more.
  await dialog.getByRole("button", { name: "Discard" }).click();
  await dialog.waitFor({ state: "hidden" });
  assert.equal((await callCore(page, "voiceNotes.getState")).voiceNotes.filter((voiceNote) => voiceNote.note_id === noteId).length, 1);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
