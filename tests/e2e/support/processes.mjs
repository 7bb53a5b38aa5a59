// Starts the two programs a journey runs against, on loopback ports chosen by the OS:
// quill-marke-server (the backend) and `quill-marke serve` (the web edition), with a relay
// between them. Each is a child of this test process, stopped by its PID when the journey
// ends, also on failure.
import { spawn } from "node:child_process";
import net from "node:net";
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

// A TCP relay on a loopback port to `target` ("127.0.0.1:PORT"): cut() drops every connection
// and refuses new ones (the link is down, the backend still runs), restore() accepts again on
// the same port.
async function startRelay(target) {
  const [host, port] = target.split(":");
  const sockets = new Set();
  let server;
  let relayPort = 0;
  const listen = () => new Promise((resolve, reject) => {
    server = net.createServer((client) => {
      const upstream = net.connect(Number(port), host);
      for (const socket of [client, upstream]) {
        sockets.add(socket);
        socket.on("close", () => sockets.delete(socket));
        socket.on("error", () => {});
      }
      client.pipe(upstream).pipe(client);
    });
    server.once("error", reject);
    server.listen(relayPort, "127.0.0.1", () => {
      relayPort = server.address().port;
      resolve();
    });
  });
  await listen();
  return {
    url: () => "http://127.0.0.1:" + relayPort,
    cut: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(() => resolve());
    }),
    restore: listen,
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(() => resolve());
    }),
  };
}

// Starts the backend and the web edition in fresh data folders; returns {url, backendUrl,
// anonKey, stop(), backend: {stop(), start()}, link: {cut(), restore()}}. The web edition reaches
// the backend through a relay, so a test can stop the backend (same port and data when it starts
// again) or only cut this device's link while other clients still reach the backend.
// `hostArgs` are added to the web edition's command line.
export async function startStack({ hostArgs = [] } = {}) {
  const dirs = [await mkdtemp(path.join(tmpdir(), "quill-e2e-server-")), await mkdtemp(path.join(tmpdir(), "quill-e2e-host-"))];
  const children = new Set();
  let relay = null;
  const stop = async () => {
    await Promise.all([...children].map(stopProcess));
    await relay?.close().catch(() => {});
    await Promise.all(dirs.map((dir) => rm(dir, { recursive: true, force: true })));
  };
  const logs = [];
  const startServer = async (listen) => {
    const server = await startUntil(path.join(binDir(), "server/quill-marke-server"),
      ["--listen", listen, "--data-dir", dirs[0], "--auto-confirm"], /listening on (http:\/\/\S+)/);
    children.add(server.child);
    logs.push(server.log);
    return server;
  };
  try {
    let server = await startServer("127.0.0.1:0");
    const backendUrl = server.match[1].replace(/\/$/, "");
    const anonKey = (await readFile(path.join(dirs[0], "anon-key"), "utf8")).trim();
    relay = await startRelay(backendUrl.replace("http://", ""));
    const host = await startUntil(path.join(binDir(), "host/quill-marke"),
      ["serve", "--port", "0", "--data-dir", dirs[1], "--backend", relay.url(), "--anon-key", anonKey, ...hostArgs],
      /serving on (http:\/\/\S+)/);
    children.add(host.child);
    logs.push(host.log);
    const backend = {
      stop: async () => {
        await stopProcess(server.child);
        children.delete(server.child);
      },
      start: async () => {
        server = await startServer(backendUrl.replace("http://", ""));
      },
    };
    return {
      url: host.match[1].replace(/\/$/, ""), backendUrl, anonKey, stop, backend,
      link: { cut: () => relay.cut(), restore: () => relay.restore() },
      logs: () => logs.flat(),
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
