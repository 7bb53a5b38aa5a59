// Journey through the boards page in a real browser, against a real backend on loopback: a
// scrum board made from its template, a task added from a column, cards dragged to another
// column with the mouse and with the keyboard, which survive a reload with the status of their
// column; a WIP limit exceeded; and the board exported in the five formats, each file read back
// (JSON and CSV parsed with a title holding a comma, a quote and a line break, the Markdown's
// columns, a PNG that is not blank, a PDF whose text holds the board title).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

const column = (page, title) => page.getByRole("region", { name: title, exact: true });
const grip = (page, title) => page.getByRole("button", { name: "Déplacer " + title, exact: true });

async function createScrumBoard(page, title = "") {
  await page.getByRole("button", { name: "Créer un board" }).click();
  const dialog = page.getByRole("dialog", { name: "Créer un nouveau board Kanban" });
  await dialog.getByRole("button", { name: /Scrum Board/ }).click();
  if (title) await dialog.getByLabel("Titre du board (optionnel)").fill(title);
  await dialog.getByRole("button", { name: "Créer le board" }).click();
  await dialog.waitFor({ state: "hidden" });
  await column(page, "Backlog").waitFor();
  const { boards } = await callCore(page, "boards.getState");
  const { columns } = await callCore(page, "columns.getState");
  const board = boards.find((b) => b.title === (title || "My Scrum Board"));
  const byTitle = Object.fromEntries(columns.filter((c) => c.board_id === board.id).map((c) => [c.title, c]));
  return { board, columns: byTitle };
}

function addTask(page, fields) {
  return callCore(page, "tasks.addTask", {
    task: { status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [], ...fields },
  });
}

async function taskNamed(page, title) {
  return (await callCore(page, "tasks.getState")).tasks.find((task) => task.title === title);
}

async function expectInColumn(page, columnTitle, cardTitle) {
  await column(page, columnTitle).getByRole("button", { name: "Déplacer " + cardTitle, exact: true }).waitFor();
}

test("cards dragged with the mouse and the keyboard keep their column and its status after a reload", async (t) => withPage(t, context, "boards-drag-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "boards");
  await page.goto(stack.url + "/kanban");
  await answerCookieNotice(page, "Tout refuser");
  await page.getByText("Aucun board Kanban").waitFor();
  const { board, columns } = await createScrumBoard(page);
  await page.getByText("My Scrum Board a été créé avec 5 colonnes").waitFor();
  assert.equal(board.is_default, true);

  // A task added from a column's footer lands in that column.
  await column(page, "To Do").getByRole("button", { name: "Ajouter une tâche", exact: true }).last().click();
  const create = page.getByRole("dialog", { name: "Nouvelle tâche" });
  await create.getByLabel("Titre *").fill("Écrire le plan");
  await create.getByRole("button", { name: "Créer la tâche" }).click();
  await create.waitFor({ state: "hidden" });
  await expectInColumn(page, "To Do", "Écrire le plan");
  await until("the new task placed in To Do", async () => (await taskNamed(page, "Écrire le plan"))?.column_id === columns["To Do"].id);

  await addTask(page, { title: "Relire la note", board_id: board.id, column_id: columns["To Do"].id, board_position: 1 });
  await expectInColumn(page, "To Do", "Relire la note");

  // Mouse: from the grip, past the 8 px threshold, onto the empty Done column.
  const from = await grip(page, "Écrire le plan").boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 20, from.y + 20, { steps: 4 });
  const done = await column(page, "Done").boundingBox();
  await page.mouse.move(done.x + done.width / 2, done.y + 120, { steps: 12 });
  await page.mouse.up();
  await expectInColumn(page, "Done", "Écrire le plan");

  // Keyboard: pick up, one column to the right, drop.
  // What the drag layer tells screen readers, read from its live region.
  const announced = (text, timeout = 5000) => page.waitForFunction((text) => [...document.querySelectorAll("[aria-live]")]
    .some((region) => region.textContent.includes(text)), text, { timeout });
  await grip(page, "Relire la note").focus();
  await page.keyboard.press("Space");
  await announced("Carte « Relire la note » sur « Relire la note ».");
  // The arrow moves the card once the drag layer has measured the board; on a loaded machine
  // that can take a moment, so the key is pressed again until the drag layer says the card is
  // over In Progress. The layer's own words are awaited, not the card: the card is redrawn there
  // only after the core's answer, and a second press meanwhile would take it one column further.
  const overInProgress = "Carte « Relire la note » sur « In Progress ».";
  for (let tries = 0; tries < 4; ++tries) {
    await page.keyboard.press("ArrowRight");
    if (await announced(overInProgress).then(() => true, () => false)) break;
  }
  // Dropped where the drag layer says it is. (The preview shown while dragging is not checked:
  // a background reload of the task list, after a replay, may redraw the card in its stored
  // column until the drop.)
  await page.keyboard.press("Space");
  await expectInColumn(page, "In Progress", "Relire la note");
  await until("both moves stored", async () => (await taskNamed(page, "Relire la note"))?.status === "in-progress"
    && (await taskNamed(page, "Écrire le plan"))?.status === "done");

  await page.reload();
  await expectInColumn(page, "Done", "Écrire le plan");
  await expectInColumn(page, "In Progress", "Relire la note");
  const written = await taskNamed(page, "Écrire le plan");
  assert.equal(written.column_id, columns.Done.id);
  assert.ok(written.completed_at, "a card dropped in the done column is completed");

  // In Progress allows 3: a fourth card shows the warning, the move is not refused.
  for (const title of ["Deux", "Trois", "Quatre"]) {
    await addTask(page, { title, status: "in-progress", board_id: board.id, column_id: columns["In Progress"].id });
  }
  const badge = column(page, "In Progress").getByRole("img", { name: "Limite WIP dépassée" });
  await badge.waitFor();
  await column(page, "In Progress").getByText("4 / 3").waitFor();

  await page.getByRole("tab", { name: "Métriques" }).click();
  await page.getByText("Violations de limite WIP").waitFor();
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

// A small RFC 4180 reader: rows of cells, quotes doubled inside quoted cells.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { cell += '"'; ++i; } else if (c === '"') quoted = false; else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") { row.push(cell); cell = ""; } else if (c === "\n") { row.push(cell); rows.push(row); row = []; cell = ""; } else cell += c;
  }
  row.push(cell);
  rows.push(row);
  return rows;
}

test("the board exports as JSON, CSV, Markdown, PNG and PDF files that read back", async (t) => withPage(t, context, "boards-export-journey", async (page, errors) => {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, "exports");
  await page.goto(stack.url + "/kanban");
  await answerCookieNotice(page, "Tout refuser");
  const { board, columns } = await createScrumBoard(page, "Sprint  Q3 Plan");
  const tricky = 'Appeler, "vite"\net relancer';
  await addTask(page, { title: tricky, description: "=SUM(A1)", tags: ["client"], board_id: board.id, column_id: columns.Review.id });
  await addTask(page, { title: "Publier", status: "done", board_id: board.id, column_id: columns.Done.id });
  await column(page, "Review").getByText("Appeler,", { exact: false }).waitFor();

  const folder = await mkdtemp(join(tmpdir(), "quill-board-export-"));
  async function exportAs(label, message) {
    await page.getByRole("button", { name: "Export", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Export Board" });
    await dialog.getByLabel(label).check();
    const downloading = page.waitForEvent("download");
    await dialog.getByRole("button", { name: "Export", exact: true }).click();
    const download = await downloading;
    const path = join(folder, download.suggestedFilename());
    await download.saveAs(path);
    await page.getByText(message).waitFor();
    await dialog.waitFor({ state: "hidden" });
    assert.match(download.suggestedFilename(), /^sprint-q3-plan-\d{4}-\d{2}-\d{2}-\d{6}\.\w+$/);
    return path;
  }

  const json = JSON.parse(await readFile(await exportAs("JSON Data", "Board exported as JSON"), "utf8"));
  assert.equal(json.board.title, "Sprint  Q3 Plan");
  assert.equal(json.columns.length, 5);
  assert.ok(json.tasks.some((task) => task.title === tricky));

  const csv = parseCsv(await readFile(await exportAs("CSV Spreadsheet", "Board exported as CSV"), "utf8"));
  assert.deepEqual(csv[0], ["Title", "Description", "Status", "Priority", "Tags", "Due Date", "Completed", "Created At"]);
  const row = csv.find((cells) => cells[0] === tricky);
  assert.ok(row, "the title with a comma, a quote and a line break is one cell");
  assert.equal(row.length, 8);
  assert.equal(row[1], "'=SUM(A1)", "a formula-like cell is neutralised");
  assert.equal(csv.find((cells) => cells[0] === "Publier")[2], "Done");

  const markdown = await readFile(await exportAs("Markdown", "Board exported as Markdown"), "utf8");
  for (const heading of ["## Backlog", "## To Do (WIP: 0/10)", "## In Progress (WIP: 0/3)", "## Review (WIP: 1/5)", "## Done"]) {
    assert.ok(markdown.includes(heading + "\n"), heading);
  }
  assert.ok(markdown.startsWith("# Sprint  Q3 Plan"));

  // A long column draws only the cards near its visible part; the picture still holds them all.
  for (let i = 0; i < 45; ++i) await addTask(page, { title: "Idée " + i, board_id: board.id, column_id: columns.Backlog.id, board_position: i });
  await column(page, "Backlog").getByText("45", { exact: true }).waitFor();
  const png = await exportAs("Image (PNG)", "Board exported as image");
  const [deviation, height] = execFileSync("identify", ["-format", "%[fx:standard_deviation] %h", png], { encoding: "utf8" }).split(" ").map(Number);
  assert.ok(deviation > 0.01, "the picture is not blank (" + deviation + ")");
  assert.ok(height > 45 * 2 * 40, "every card of the long column is in the picture (" + height + " px high)");

  const pdf = await exportAs("PDF Document", "Board exported as PDF");
  assert.match(execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" }), /Sprint\s+Q3 Plan/);

  // The picture formats capture the board: on the metrics tab there is nothing to capture.
  await page.getByRole("tab", { name: "Métriques" }).click();
  await page.getByRole("button", { name: "Export", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Export Board" });
  await dialog.getByLabel("Image (PNG)").check();
  await dialog.getByRole("button", { name: "Export", exact: true }).click();
  await page.getByText("Failed to export board").waitFor();
  await dialog.getByRole("button", { name: "Cancel" }).click();
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
