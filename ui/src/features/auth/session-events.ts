// What every page does with a session event: SIGNED_OUT goes to the login page, a token
// refresh or user update schedules one reload of the current route's data (a later event
// replaces a pending one). Timers run on the page's event loop.
import type { AuthEvent } from "./auth-types";

export const kRefreshDelayMs: Partial<Record<AuthEvent, number>> = {
  TOKEN_REFRESHED: 1000,
  USER_UPDATED: 500,
};

export class SessionEvents {
  private pending: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly hooks: { goToLogin(): void; refreshRoute(): void }) {}

  handle(event: AuthEvent): void {
    if (event === "SIGNED_OUT") return this.hooks.goToLogin();
    const delay = kRefreshDelayMs[event];
    if (delay === undefined) return;
    this.cancel();
    this.pending = setTimeout(() => {
      this.pending = null;
      this.hooks.refreshRoute();
    }, delay);
  }

  cancel(): void {
    if (this.pending) clearTimeout(this.pending);
    this.pending = null;
  }
}
