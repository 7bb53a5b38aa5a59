// Starts the two programs a journey runs against, on loopback ports chosen by the OS:
// quill-marke-server (the backend) and `quill-marke serve` (the web edition). Each is a child
// of this test process, stopped by its PID when the journey ends, also on failure.
import { spawn } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

const kStartTimeoutMs = 30000;

// The CMake build folder holding server/quill-marke-server and host/quill-marke.
export function binDir() {
  const dir = process.env.QUILL_BIN_DIR;
  if (!dir) throw new Error("QUILL_BIN_DIR must name a CMake build folder of Quillmarke");
  return path.resolve(dir);
}

// Runs `command args`, resolves with {child, match} once a stdout/stderr line matches `pattern`.
function startUntil(command, args, pattern, env = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } });
  const log = [];
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => fail(new Error("no line matching " + pattern + " within " + kStartTimeoutMs + " ms")), kStartTimeoutMs);
    const fail = (error) => {
      clearTimeout(timer);
      stopProcess(child);
      reject(new Error(path.basename(command) + ": " + error.message + "\n" + log.join("\n")));
    };
    const onData = (chunk) => {
      for (const line of chunk.toString().split("\n")) {
        if (line) log.push(line);
        const match = line.match(pattern);
        if (match) {
          clearTimeout(timer);
          resolve({ child, match, log });
        }
      }
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", onData);
    child.on("error", fail);
    child.on("exit", (code, signal) => fail(new Error("exited early (" + (signal ?? code) + ")")));
  });
}

// Stops one child by its PID: SIGTERM, then SIGKILL if it is still there after 3 s.
export function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill("SIGKILL"), 3000);
    child.once("exit", () => {
      clearTimeout(force);
      resolve();
    });
    child.kill("SIGTERM");
  });
}

// Starts the backend and the web edition in fresh data folders; returns {url, stop()}.
export async function startStack() {
  const dirs = [await mkdtemp(path.join(tmpdir(), "quill-e2e-server-")), await mkdtemp(path.join(tmpdir(), "quill-e2e-host-"))];
  const children = [];
  const stop = async () => {
    await Promise.all(children.map(stopProcess));
    await Promise.all(dirs.map((dir) => rm(dir, { recursive: true, force: true })));
  };
  try {
    const server = await startUntil(path.join(binDir(), "server/quill-marke-server"),
      ["--listen", "127.0.0.1:0", "--data-dir", dirs[0], "--auto-confirm"], /listening on (http:\/\/\S+)/);
    children.push(server.child);
    const anonKey = (await readFile(path.join(dirs[0], "anon-key"), "utf8")).trim();
    const host = await startUntil(path.join(binDir(), "host/quill-marke"),
      ["serve", "--port", "0", "--data-dir", dirs[1], "--backend", server.match[1], "--anon-key", anonKey],
      /serving on (http:\/\/\S+)/);
    children.push(host.child);
    return { url: host.match[1].replace(/\/$/, ""), stop, logs: () => [...server.log, ...host.log] };
  } catch (error) {
    await stop();
    throw error;
  }
}
