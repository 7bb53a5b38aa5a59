// The confirmation return: the error path alone when "error" is present, the code exchange and
// its three outcomes (session, no user, refusal vs. unexpected failure), and the session check
// when neither parameter is given.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BridgeError } from "../../bridge/errors";
import { authCallbackTarget, type CallbackHooks } from "./auth-callback";
import type { Session } from "./auth-types";

const session: Session = { user: { id: "u1", email: "ana@exemple.fr" } };
type Outcome = Session | null | Error;

function run(query: string, exchange: Outcome, current: Outcome = null) {
  const seen = { exchanged: [] as string[], toasts: [] as string[][], signedIn: [] as Array<Session | null>, sessionChecks: 0 };
  const settle = async (outcome: Outcome) => {
    if (outcome instanceof Error) throw outcome;
    return outcome;
  };
  const hooks: CallbackHooks = {
    exchangeCode: async (code) => {
      seen.exchanged.push(code);
      const s = await settle(exchange);
      return { user: s?.user ?? null, session: s };
    },
    getSession: async () => {
      seen.sessionChecks++;
      return settle(current);
    },
    toastError: (title, description) => seen.toasts.push([title, description]),
    signedIn: (s) => seen.signedIn.push(s),
  };
  return { target: authCallbackTarget(new URLSearchParams(query), hooks), seen };
}

describe("authCallbackTarget", () => {
  beforeEach(() => void vi.spyOn(console, "error").mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ["an error with a description, even beside a code", "error=access_denied&error_description=Email+link+is+invalid&code=c1",
      "/login?error=Email%20link%20is%20invalid", ["Authentication Error", "Email link is invalid"]],
    ["an error alone", "error=access_denied", "/login?error=access_denied", ["Authentication Error", "access_denied"]],
  ])("%s goes back to the login page with a toast and no exchange", async (_name, query, target, toast) => {
    const { target: reached, seen } = run(query, session);
    expect(await reached).toBe(target);
    expect(seen.toasts).toEqual([toast]);
    expect(seen.exchanged).toEqual([]);
    expect(seen.sessionChecks).toBe(0);
  });

  it.each([
    ["a session opens the dashboard", session, "/dashboard", []],
    ["no user returns to the login page", null, "/login", []],
    ["a backend refusal", new BridgeError("backend", "invalid flow state"), "/login?error=auth_code_exchange_failed",
      [["Authentication Failed", "Failed to exchange authentication code."]]],
    ["an unreachable backend", new BridgeError("offline", "Network error"), "/login?error=auth_code_exchange_failed",
      [["Authentication Failed", "Failed to exchange authentication code."]]],
    ["an unexpected failure", new BridgeError("internal", "Malformed bridge reply"), "/login?error=unexpected_error", []],
  ])("a code: %s", async (_name, exchange, target, toasts) => {
    const { target: reached, seen } = run("code=c1", exchange);
    expect(await reached).toBe(target);
    expect(seen.exchanged).toEqual(["c1"]);
    expect(seen.toasts).toEqual(toasts);
    expect(seen.signedIn).toEqual(target === "/dashboard" ? [session] : []);
  });

  it.each([
    ["an existing session", session, "/dashboard"],
    ["no session", null, "/login"],
    ["a failing check", new Error("bridge down"), "/login?error=unexpected_error"],
  ])("no parameter: %s", async (_name, current, target) => {
    const { target: reached, seen } = run("", null, current);
    expect(await reached).toBe(target);
    expect(seen.exchanged).toEqual([]);
  });
});
