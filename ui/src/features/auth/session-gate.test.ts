import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getAuthTimeouts, type Platform } from "../../bridge/platform";
import { SessionGate } from "./session-gate";
import type { Session } from "./auth-types";

const session: Session = { user: { id: "u1", email: "ana@exemple.fr" } };

function gate(platform: Platform, sessions: Array<Session | null | Error>) {
  const calls = { checks: 0, opened: [] as string[], redirects: 0, signedOut: 0 };
  const g = new SessionGate(platform, getAuthTimeouts(platform), {
    getSession: async () => {
      const next = sessions[Math.min(calls.checks++, sessions.length - 1)];
      if (next instanceof Error) throw next;
      return next;
    },
    onOpen: (s) => calls.opened.push(s.user.id),
    onSignedOut: () => calls.signedOut++,
    redirectToLogin: () => calls.redirects++,
  });
  return { g, calls };
}

describe("SessionGate", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "log").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    ["web checks once, then redirects after 10000 ms", "web", 1, 10000],
    ["desktop checks 10 times 200 ms apart, then redirects after 20000 ms", "desktop", 10, 1800 + 20000],
    ["a static page behaves like the desktop", "static", 10, 1800 + 20000],
  ] as const)("%s", async (_name, platform, checks, redirectAt) => {
    const { g, calls } = gate(platform, [null]);
    void g.start();
    await vi.advanceTimersByTimeAsync(redirectAt - 1);
    expect(calls.checks).toBe(checks);
    expect(calls.redirects).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.redirects).toBe(1);
  });

  it("opens at the first check that finds a user; a failed check counts as no session", async () => {
    const { g, calls } = gate("desktop", [new Error("réseau"), null, session]);
    void g.start();
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls.checks).toBe(3);
    expect(calls.opened).toEqual(["u1"]);
    expect(calls.redirects).toBe(0);
  });

  it("a session event during the grace period opens the gate and cancels the redirect", async () => {
    const { g, calls } = gate("web", [null]);
    await g.start();
    g.authChanged({ event: "SIGNED_IN", session });
    await vi.advanceTimersByTimeAsync(20000);
    expect(calls.opened).toEqual(["u1"]);
    expect(calls.redirects).toBe(0);
  });

  it("SIGNED_OUT closes an open gate and redirects at once", async () => {
    const { g, calls } = gate("web", [session]);
    await g.start();
    g.authChanged({ event: "SIGNED_OUT", session: null });
    expect(calls).toMatchObject({ signedOut: 1, redirects: 1 });
  });

  it("stopping cancels the grace timer", async () => {
    const { g, calls } = gate("web", [null]);
    await g.start();
    g.stop();
    await vi.advanceTimersByTimeAsync(20000);
    expect(calls.redirects).toBe(0);
  });
});
