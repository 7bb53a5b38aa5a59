// What the UI benchmarks that run in node share: a TypeScript module of the UI loaded through
// the UI's own Vite (transpiled on the fly), the median time of a scenario over several runs,
// and the table of figures by list size with how much each grows from the smallest size.
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const uiDir = fileURLToPath(new URL("../../ui/", import.meta.url));

// The module at `path` (relative to ui/, e.g. "src/features/analytics/analytics-service.ts").
export async function loadUiModule(path) {
  const vite = await import(pathToFileURL(createRequire(uiDir + "package.json").resolve("vite")).href);
  const { module } = await vite.runnerImport(uiDir + path, { root: uiDir, configFile: false, logLevel: "silent" });
  return module;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Median ms of `work.run(work.prepare?.())` over `runs` runs; the preparation is not timed.
export function medianMs(work, runs) {
  const samples = [];
  for (let i = 0; i < runs; ++i) {
    const prepared = work.prepare?.();
    const started = performance.now();
    work.run(prepared);
    samples.push(performance.now() - started);
  }
  return median(samples);
}

// Times every scenario for each size (`scenariosFor(count)` gives {name: work}) and prints the
// figures, then each larger size against the smallest.
export function timeBySize(sizes, runs, scenariosFor) {
  const results = new Map();
  for (const count of sizes) {
    const figures = {};
    for (const [name, work] of Object.entries(scenariosFor(count))) figures[name] = medianMs(work, runs);
    results.set(count, figures);
    console.log(`${count} items (median of ${runs}):`);
    for (const [name, ms] of Object.entries(figures)) console.log(`  ${name.padEnd(30)} ${ms.toFixed(2)} ms`);
  }
  const [small, ...larger] = sizes;
  for (const count of larger) {
    console.log(`${count} vs ${small} items (×${count / small}):`);
    for (const [name, ms] of Object.entries(results.get(count))) {
      console.log(`  ${name.padEnd(30)} ×${(ms / results.get(small)[name]).toFixed(2)}`);
    }
  }
}
