import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { SessionEvents } from "./session-events";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup() {
  const seen = { login: 0, refresh: 0 };
  const events = new SessionEvents({ goToLogin: () => seen.login++, refreshRoute: () => seen.refresh++ });
  return { events, seen };
}

it("two TOKEN_REFRESHED 300 ms apart refresh once, 1000 ms after the second", async () => {
  const { events, seen } = setup();
  events.handle("TOKEN_REFRESHED");
  await vi.advanceTimersByTimeAsync(300);
  events.handle("TOKEN_REFRESHED");
  await vi.advanceTimersByTimeAsync(999);
  expect(seen.refresh).toBe(0);
  await vi.advanceTimersByTimeAsync(1);
  expect(seen.refresh).toBe(1);
});

it.each([
  ["SIGNED_OUT", { login: 1, refresh: 0 }],
  ["USER_UPDATED", { login: 0, refresh: 1 }],
  ["SIGNED_IN", { login: 0, refresh: 0 }],
  ["PASSWORD_RECOVERY", { login: 0, refresh: 0 }],
] as const)("%s", async (event, expected) => {
  const { events, seen } = setup();
  events.handle(event);
  await vi.advanceTimersByTimeAsync(500);
  expect(seen).toEqual(expected);
});

it("cancel drops a pending refresh", async () => {
  const { events, seen } = setup();
  events.handle("USER_UPDATED");
  events.cancel();
  await vi.advanceTimersByTimeAsync(5000);
  expect(seen.refresh).toBe(0);
});
