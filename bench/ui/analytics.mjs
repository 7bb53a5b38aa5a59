// The analytics page's computations (ui/src/features/analytics/analytics-service.ts) in node
// with 10,000 and 100,000 generated tasks over two years, in the Europe/Paris time zone (clock
// changes included): the whole report over a list never seen (every date parsed once) and over
// a list already read, then each operation alone over a list already read, median of several
// runs; and how much each figure grows from the smaller list to the larger one.
// Run from anywhere: node bench/ui/analytics.mjs (SIZES=10000,100000 RUNS=15 to change them).
import { loadUiModule, timeBySize } from "./node-timing.mjs";

process.env.TZ = "Europe/Paris";
const sizes = (process.env.SIZES ?? "10000,100000").split(",").map(Number);
const runs = Number(process.env.RUNS ?? 15);
const analytics = await loadUiModule("src/features/analytics/analytics-service.ts");

const kStatuses = ["todo", "in-progress", "done"];
const kPriorities = ["low", "medium", "high"];
const kMinute = 60_000;
const kSpanMinutes = 2 * 365 * 24 * 60;

// Newest first, as the task store lists them; one in ten open tasks keeps a completion time
// (moved back from done), one in fifty is deleted.
function generatedTasks(count, now) {
  return Array.from({ length: count }, (_, i) => {
    const created = now - Math.floor((i * kSpanMinutes) / count) * kMinute;
    const status = kStatuses[i % 3];
    const completed = status === "done" || i % 10 === 1 ? created + ((i * 31) % (5 * 24 * 60)) * kMinute : null;
    return {
      id: "task-" + i, user_id: "bench", version: 1, synced: true, title: "Tâche " + i,
      status, priority: kPriorities[(i * 7) % 3], ai_generated: i % 4 === 0,
      created_at: new Date(created).toISOString(), updated_at: new Date(created).toISOString(),
      completed_at: completed === null ? null : new Date(completed).toISOString(),
      deleted_at: i % 50 === 0 ? new Date(now).toISOString() : null,
    };
  });
}

const now = new Date();
timeBySize(sizes, runs, (count) => {
  const tasks = generatedTasks(count, now.getTime());
  analytics.buildAnalyticsReport([...tasks], now); // warm the engine
  analytics.buildAnalyticsReport(tasks, now);      // and read this list once
  return {
    "whole report, new list": { prepare: () => [...tasks], run: (fresh) => analytics.buildAnalyticsReport(fresh, now) },
    "whole report, list read": { run: () => analytics.buildAnalyticsReport(tasks, now) },
    "getProductivityMetrics": { run: () => analytics.getProductivityMetrics(tasks, now) },
    "getDailyStats (30 days)": { run: () => analytics.getDailyStats(tasks, now) },
    "getPriorityDistribution": { run: () => analytics.getPriorityDistribution(tasks) },
    "getAIUsageStats": { run: () => analytics.getAIUsageStats(tasks) },
    "calculateStreaks": { run: () => analytics.calculateStreaks(tasks, now) },
    "getInsights": { run: () => analytics.getInsights(tasks, now) },
  };
});
