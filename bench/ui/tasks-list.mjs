// The tasks page's list computation (filters and sort, ui/src/features/tasks/page/task-list.ts)
// in node with 1,000 and 10,000 generated tasks: the first pass over records the list has not
// seen (texts lower-cased and dates parsed once per record), then filter changes over the same
// records (the status tab, a search keystroke, a date range, each sort), median of several runs;
// and how much each figure grows from the smaller list to the larger one.
// Run from anywhere: node bench/ui/tasks-list.mjs (SIZES=1000,10000 RUNS=15 to change them).
import { randomUUID } from "node:crypto";
import { loadUiModule, timeBySize } from "./node-timing.mjs";

const sizes = (process.env.SIZES ?? "1000,10000").split(",").map(Number);
const runs = Number(process.env.RUNS ?? 15);

const list = await loadUiModule("src/features/tasks/page/task-list.ts");

const kStatuses = ["todo", "in-progress", "done"];
const kPriorities = ["low", "medium", "high"];
const kWords = ["réunion", "rapport", "client", "budget", "Planning", "revue", "déploiement", "facture"];
const kDay = 86_400_000;

function generatedTasks(count) {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => ({
    id: randomUUID(), user_id: "bench", version: 1, synced: i % 7 !== 0,
    title: `Tâche ${i} — ${kWords[i % kWords.length]} ${kWords[(i * 3) % kWords.length]}`,
    description: i % 3 === 0 ? null : `Préparer le ${kWords[(i * 5) % kWords.length]} avec l'équipe. `.repeat(1 + (i % 4)),
    status: kStatuses[i % 3], priority: kPriorities[(i * 7) % 3],
    due_date: i % 5 === 0 ? null : new Date(now + ((i % 120) - 60) * kDay).toISOString(),
    created_at: new Date(now - i * 60_000).toISOString(),
    updated_at: new Date(now - ((i * 7919) % count) * 60_000).toISOString(),
    tags: [], ai_prompts: [], ai_generated: false,
  }));
}

function folderLinks(tasks) {
  return Object.fromEntries(tasks.filter((_, i) => i % 4 === 0).map((task, i) => [task.id, ["folder-" + (i % 3)]]));
}

function scenarios(tasks, links) {
  const base = list.initialFilters;
  const now = new Date();
  const compute = (filters) => () => list.visibleTasks(tasks, links, { ...base, ...filters });
  return {
    "first pass over new records": {
      prepare: () => tasks.map((task) => ({ ...task })),
      run: (fresh) => list.visibleTasks(fresh, links, base),
    },
    "status tab \"Tous\"": { run: compute({ status: "all" }) },
    "search keystroke \"réu\"": { run: compute({ search: "réu" }) },
    "date range \"Ce mois\"": { run: compute({ range: list.shortcutRange("month", now) }) },
    "folder, high priority": { run: compute({ folderId: "folder-1", priority: "high" }) },
    "sort by priority": { run: compute({ status: "all", sort: "priority" }) },
    "sort by status": { run: compute({ status: "all", sort: "status" }) },
  };
}

timeBySize(sizes, runs, (count) => {
  const tasks = generatedTasks(count);
  const links = folderLinks(tasks);
  list.visibleTasks(tasks, links, { ...list.initialFilters, status: "all" }); // warm the engine and the per-record cache
  return scenarios(tasks, links);
});
