// Starts one real quill-marke-server for the supabase-js tests: a fresh temporary data folder,
// --auto-confirm, a loopback port chosen by the OS. The server is a child of the test process,
// stopped by its PID (SIGTERM, then SIGKILL) from the suite's after hook, also on failure.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

const kStartTimeoutMs = 15000;
const kStopGraceMs = 3000;
const kKeptLogLines = 200;

// server/quill-marke-server inside the CMake build folder named by QUILL_BIN_DIR.
export function serverBinary() {
  const dir = process.env.QUILL_BIN_DIR;
  if (!dir) throw new Error("QUILL_BIN_DIR must name a CMake build folder of Quillmarke");
  const binary = path.resolve(dir, "server/quill-marke-server");
  if (!existsSync(binary)) throw new Error(`no server binary at ${binary}: build the quill-marke-server target first`);
  return binary;
}

// Resolves once the child is gone: SIGTERM first, SIGKILL when it outlives the grace period.
function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill("SIGKILL"), kStopGraceMs);
    child.once("exit", () => {
      clearTimeout(force);
      resolve();
    });
    child.kill("SIGTERM");
  });
}

// Waits for the "listening on http://HOST:PORT" line; rejects if the child exits or stays silent.
function waitForListening(child, log) {
  return new Promise((resolve, reject) => {
    const fail = (why) => {
      clearTimeout(timer);
      reject(new Error(`quill-marke-server ${why}\n${log.join("\n")}`));
    };
    const timer = setTimeout(() => fail(`printed no listening line within ${kStartTimeoutMs} ms`), kStartTimeoutMs);
    child.stdout.on("data", (chunk) => {
      const match = chunk.toString().match(/listening on (http:\/\/\S+)/);
      if (!match) return;
      clearTimeout(timer);
      resolve(match[1].replace(/\/$/, ""));
    });
    child.once("error", (error) => fail(`could not start: ${error.message}`));
    child.once("exit", (code, signal) => fail(`exited early (${signal ?? code})`));
  });
}

// The server keeps its rows in SQLite inside the data folder, or in the PostgreSQL database of
// QUILL_TEST_PG when that is set (scripts/test-postgres.sh runs a throwaway cluster).
function serverEnvironment() {
  const env = { ...process.env };
  delete env.QUILL_DATABASE;
  if (process.env.QUILL_TEST_PG) env.QUILL_DATABASE = process.env.QUILL_TEST_PG;
  return env;
}

// Returns {url, anonKey, log(), stop()}. stop() ends the process and removes its data folder.
export async function startServer() {
  const binary = serverBinary();
  const dataDir = await mkdtemp(path.join(tmpdir(), "quill-supabase-js-"));
  const child = spawn(binary, ["--listen", "127.0.0.1:0", "--data-dir", dataDir, "--auto-confirm"], {
    stdio: ["ignore", "pipe", "pipe"],
    env: serverEnvironment(),
  });
  // Backstop for a test process that ends without running its after hook.
  const killOnExit = () => child.kill("SIGKILL");
  process.once("exit", killOnExit);
  const log = [];
  child.stderr.on("data", (chunk) => {
    log.push(...chunk.toString().split("\n").filter(Boolean));
    log.splice(0, Math.max(0, log.length - kKeptLogLines));
  });
  const stop = async () => {
    await stopChild(child);
    process.removeListener("exit", killOnExit);
    await rm(dataDir, { recursive: true, force: true });
  };
  try {
    const url = await waitForListening(child, log);
    const anonKey = (await readFile(path.join(dataDir, "anon-key"), "utf8")).trim();
    return { url, anonKey, log: () => log.join("\n"), stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
