// Journey through the calendar page in a real browser, against a real backend on loopback: the view
// switched with the page's keys; a time block made by dragging over Tuesday 10:00–11:00 in week
// view and the form that opens with that span, the block in week view and in the agenda, dragged to
// Thursday and still there after a reload (on the page and in the core); a second block over it and
// the form's conflict warning; unscheduled tasks placed by a drop on an hour or a whole day and by
// their "Planifier" button; a low-priority task hidden by the "Basse" filter while blocks stay; and
// the iCalendar export read back.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { answerCookieNotice, callCore, signUpNewAccount, until, useStack, withPage } from "../support/journey.mjs";

const context = useStack();

const pad = (n) => String(n).padStart(2, "0");
// "yyyy-MM-ddTHH:mm" in local time, as a datetime-local field shows it.
const localInput = (date) =>
  `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;

// This week's day `index` (0 = Monday) at `hour`, local time.
function thisWeek(index, hour) {
  const day = new Date();
  day.setHours(hour, 0, 0, 0);
  day.setDate(day.getDate() - ((day.getDay() + 6) % 7) + index);
  return day;
}

const grid = (page) => page.locator(".quill-calendar");
const dayColumn = (page, index) => grid(page).locator(".rbc-time-content .rbc-day-slot").nth(index);
const hourRow = (page, dayIndex, hour) => dayColumn(page, dayIndex).locator(".rbc-timeslot-group").nth(hour);
const eventNamed = (page, title) => grid(page).locator(".rbc-event").filter({ hasText: title });

async function showView(page, label) {
  await page.getByRole("button", { name: label, exact: true }).click();
  await page.getByRole("button", { name: label, exact: true, pressed: true }).waitFor();
}

async function openCalendar(page, name) {
  const { stack } = context;
  await signUpNewAccount(page, stack.url, name);
  await page.goto(stack.url + "/calendar");
  await answerCookieNotice(page, "Tout refuser");
  await grid(page).waitFor();
}

async function blockNamed(page, title) {
  return (await callCore(page, "timeblocks.getState")).timeblocks.find((block) => block.title === title && !block.deleted_at);
}

test("a block made by dragging over the week grid is moved to another day and stays there", async (t) => withPage(t, context, "calendar-week-journey", async (page, errors) => {
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openCalendar(page, "calendar");
  // The page's own keys: Y, M and W switch the view.
  for (const [key, label] of [["y", "Day"], ["m", "Month"], ["w", "Week"]]) {
    await page.keyboard.press(key);
    await page.getByRole("button", { name: label, exact: true, pressed: true }).waitFor();
  }

  // Drag from the top of Tuesday's 10:00 hour to the bottom of its last quarter.
  const ten = hourRow(page, 1, 10);
  await ten.scrollIntoViewIfNeeded();
  const from = await ten.boundingBox();
  const x = from.x + from.width / 2;
  await page.mouse.move(x, from.y + 3);
  await page.mouse.down();
  await page.mouse.move(x, from.y + 30, { steps: 5 });
  await page.mouse.move(x, from.y + from.height - 3, { steps: 5 });
  await page.mouse.up();

  const form = page.getByRole("dialog", { name: "Nouveau bloc de temps" });
  await form.waitFor();
  assert.equal(await form.getByLabel("Début *").inputValue(), localInput(thisWeek(1, 10)));
  assert.equal(await form.getByLabel("Fin *").inputValue(), localInput(thisWeek(1, 11)));
  const title = "Revue, plan; été";
  await form.getByLabel("Titre *").fill(title);
  await form.getByRole("button", { name: "Créer", exact: true }).click();
  await form.waitFor({ state: "hidden" });
  await dayColumn(page, 1).locator(".rbc-event").filter({ hasText: title }).waitFor();
  const made = await until("the block stored", () => blockNamed(page, title));
  assert.equal(new Date(made.start_time).getTime(), thisWeek(1, 10).getTime());
  assert.equal(new Date(made.end_time).getTime(), thisWeek(1, 11).getTime());

  // Tuesday's heading opens its day; the agenda then starts there.
  await grid(page).locator(".rbc-time-header-cell .rbc-header").nth(1).getByRole("button").click();
  await page.getByRole("button", { name: "Day", exact: true, pressed: true }).waitFor();
  await eventNamed(page, title).waitFor();
  await showView(page, "Agenda");
  await grid(page).locator(".rbc-agenda-view").getByText(title, { exact: true }).waitFor();

  // Move it to Thursday, same hours: picked up by its middle, dropped at the same height.
  await showView(page, "Week");
  const event = eventNamed(page, title);
  await event.scrollIntoViewIfNeeded();
  const box = await event.boundingBox();
  const thursday = await dayColumn(page, 3).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 20, box.y + box.height / 2, { steps: 4 });
  await page.mouse.move(thursday.x + thursday.width / 2, box.y + box.height / 2, { steps: 10 });
  await page.mouse.up();
  await page.getByText("Time block moved").waitFor();
  await until("the move stored", async () => new Date((await blockNamed(page, title)).start_time).getTime() === thisWeek(3, 10).getTime());

  await page.reload();
  await showView(page, "Week");
  await dayColumn(page, 3).locator(".rbc-event").filter({ hasText: title }).waitFor();
  assert.equal(await dayColumn(page, 1).locator(".rbc-event").filter({ hasText: title }).count(), 0);
  const moved = await blockNamed(page, title);
  assert.equal(new Date(moved.start_time).getTime(), thisWeek(3, 10).getTime());
  assert.equal(new Date(moved.end_time).getTime(), thisWeek(3, 11).getTime());

  // A second block over the first: the form warns before it is saved.
  await page.getByRole("button", { name: "Time Block", exact: true }).click();
  const second = page.getByRole("dialog", { name: "Nouveau bloc de temps" });
  await second.getByLabel("Titre *").fill("Appel client");
  await second.getByLabel("Début *").fill(localInput(new Date(thisWeek(3, 10).getTime() + 30 * 60000)));
  await second.getByLabel("Fin *").fill(localInput(new Date(thisWeek(3, 11).getTime() + 30 * 60000)));
  await second.getByText("Conflit détecté !").waitFor();
  await second.getByRole("button", { name: "Créer", exact: true }).click();
  await second.waitFor({ state: "hidden" });
  await dayColumn(page, 3).locator(".rbc-event").filter({ hasText: "Appel client" }).waitFor();
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

test("the priority filter hides low-priority tasks but not blocks, and the export is an iCalendar file", async (t) => withPage(t, context, "calendar-filters-journey", async (page, errors) => {
  await openCalendar(page, "filters");
  const today = (hour) => { const at = new Date(); at.setHours(hour, 0, 0, 0); return at.toISOString(); };
  await callCore(page, "tasks.addTask", {
    task: { title: "Arroser les plantes", status: "todo", priority: "low", due_date: today(9), start_time: today(9), end_time: today(10),
      tags: [], ai_generated: false, ai_prompts: [] },
  });
  await callCore(page, "timeblocks.addTimeBlock", {
    block: { title: "Lecture", start_time: today(14), end_time: today(15), color: "#8b5cf6", is_locked: false, is_recurring: false },
  });
  await eventNamed(page, "Arroser les plantes").waitFor();
  await eventNamed(page, "Lecture").waitFor();

  await page.getByRole("button", { name: "Filters", exact: true }).click();
  const panel = page.getByRole("dialog", { name: "Calendar Filters" });
  await panel.getByLabel("Basse", { exact: true }).uncheck();
  await eventNamed(page, "Arroser les plantes").waitFor({ state: "detached" });
  await eventNamed(page, "Lecture").waitFor();
  await panel.getByLabel("Basse", { exact: true }).check();
  await eventNamed(page, "Arroser les plantes").waitFor();
  await page.keyboard.press("Escape");
  await panel.waitFor({ state: "hidden" });

  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Export", exact: true }).click();
  const download = await downloading;
  await page.getByText("Calendar exported").waitFor();
  const content = await readFile(await download.path(), "utf8");
  assert.ok(content.startsWith("BEGIN:VCALENDAR"), content.slice(0, 40));
  assert.match(content, /SUMMARY:Lecture/);
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));

// Drags an item of the unscheduled list to (x, y) with the mouse (the browser's own drag and drop).
async function dragTask(page, list, title, x, y) {
  const item = await list.getByRole("listitem").filter({ hasText: title }).boundingBox();
  await page.mouse.move(item.x + 20, item.y + item.height / 2);
  await page.mouse.down();
  await page.mouse.move(item.x + 60, item.y + item.height / 2, { steps: 4 });
  await page.mouse.move(x, y, { steps: 12 });
  // The browser takes the drop only once the grid has accepted a dragover at that place.
  await page.waitForTimeout(200);
  await page.mouse.move(x + 2, y, { steps: 2 });
  await page.waitForTimeout(200);
  await page.mouse.up();
}

test("unscheduled tasks are placed by dropping them on the grid or with their button", async (t) => withPage(t, context, "calendar-unscheduled-journey", async (page, errors) => {
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openCalendar(page, "unscheduled");
  for (const title of ["Préparer la démo", "Appeler la banque", "Ranger le bureau"]) {
    await callCore(page, "tasks.addTask", { task: { title, status: "todo", priority: "medium", tags: [], ai_generated: false, ai_prompts: [] } });
  }
  const list = page.getByRole("region", { name: /^Tâches non planifiées/ });
  await list.getByText("Ranger le bureau").waitFor();
  await showView(page, "Week");

  // Dropped on Wednesday at 14:00: it starts there and lasts an hour.
  const slot = hourRow(page, 2, 14);
  await slot.scrollIntoViewIfNeeded();
  const target = await slot.boundingBox();
  await dragTask(page, list, "Préparer la démo", target.x + target.width / 2, target.y + 4);
  await page.getByText("Task scheduled").first().waitFor();
  const dropped = await until("the dropped task stored", async () =>
    (await callCore(page, "tasks.getState")).tasks.find((task) => task.title === "Préparer la démo" && task.start_time));
  assert.equal(new Date(dropped.start_time).getTime(), thisWeek(2, 14).getTime());
  assert.equal(new Date(dropped.end_time).getTime(), thisWeek(2, 15).getTime());
  assert.equal(dropped.all_day, false);
  await dayColumn(page, 2).locator(".rbc-event").filter({ hasText: "Préparer la démo" }).waitFor();

  // Dropped on Friday's all-day cell: due that day, without times.
  const friday = await grid(page).locator(".rbc-allday-cell .rbc-day-bg").nth(4).boundingBox();
  await dragTask(page, list, "Appeler la banque", friday.x + friday.width / 2, friday.y + friday.height / 2);
  const wholeDay = await until("the task dropped on a whole day stored", async () =>
    (await callCore(page, "tasks.getState")).tasks.find((task) => task.title === "Appeler la banque" && task.due_date));
  assert.equal(new Date(wholeDay.due_date).getTime(), thisWeek(4, 0).getTime());
  assert.equal(wholeDay.start_time, null);
  assert.equal(wholeDay.end_time, null);
  assert.equal(wholeDay.all_day, true);

  // The keyboard's way: the chosen day (today) at the next whole hour.
  await list.getByRole("listitem").filter({ hasText: "Ranger le bureau" }).getByRole("button", { name: "Planifier" }).click();
  const planned = await until("the planned task stored", async () =>
    (await callCore(page, "tasks.getState")).tasks.find((task) => task.title === "Ranger le bureau" && task.start_time));
  const start = new Date(planned.start_time);
  assert.equal(start.getMinutes(), 0);
  assert.equal(start.getHours(), (new Date().getHours() + 1) % 24);
  // A task placed on a whole day has no start time: it stays in the list.
  await until("the timed tasks gone from the list", async () => (await list.getByRole("listitem").count()) === 1);
  await list.getByRole("listitem").filter({ hasText: "Appeler la banque" }).waitFor();
  assert.deepEqual(errors.filter((e) => e.startsWith("pageerror")), []);
}));
