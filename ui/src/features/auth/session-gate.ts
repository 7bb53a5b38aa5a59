// The dashboard's session gate: checks for a session (once on the web, up to
// `dashboardInitialChecks` times on the desktop), then waits the grace period for a session
// event before sending the user to the login page. Timers run on the page's event loop.
import type { AuthTimeouts, Platform } from "../../bridge";
import type { AuthChange, Session } from "./auth-types";

export interface GateHooks {
  getSession(): Promise<Session | null>;
  onOpen(session: Session): void;
  onSignedOut(): void;
  redirectToLogin(): void;
}

export class SessionGate {
  private stopped = false;
  private opened = false;
  private graceTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly platform: Platform,
    private readonly timeouts: AuthTimeouts,
    private readonly hooks: GateHooks,
  ) {}

  // Runs the checks and, without a session, starts the grace timer.
  async start(): Promise<void> {
    const attempts = this.platform === "web" ? 1 : this.timeouts.dashboardInitialChecks;
    for (let attempt = 0; attempt < attempts && !this.stopped && !this.opened; attempt++) {
      if (attempt > 0) await sleep(this.timeouts.dashboardCheckIntervalMs);
      const session = await this.check();
      if (session) return this.open(session);
    }
    if (this.stopped || this.opened) return;
    this.graceTimer = setTimeout(() => {
      this.graceTimer = null;
      if (!this.stopped && !this.opened) this.hooks.redirectToLogin();
    }, this.timeouts.dashboardGracePeriodMs);
  }

  // A session event seen while the gate runs.
  authChanged(change: AuthChange): void {
    console.log("[Dashboard] Auth event:", change.event, !!change.session, change.session?.user?.id);
    if (this.stopped) return;
    if (change.event === "SIGNED_OUT") {
      console.log("[Dashboard] User signed out");
      this.opened = false;
      this.cancelGrace();
      this.hooks.onSignedOut();
      this.hooks.redirectToLogin();
    } else if (change.session?.user) {
      console.log("[Dashboard] Session detected via onAuthStateChange");
      this.open(change.session);
    }
  }

  stop(): void {
    this.stopped = true;
    this.cancelGrace();
  }

  private async check(): Promise<Session | null> {
    try {
      const session = await this.hooks.getSession();
      return session?.user ? session : null;
    } catch (error) {
      console.error("Dashboard: Error checking session:", error);
      return null;
    }
  }

  private open(session: Session): void {
    if (this.stopped) return;
    this.opened = true;
    this.cancelGrace();
    this.hooks.onOpen(session);
  }

  private cancelGrace(): void {
    if (this.graceTimer) clearTimeout(this.graceTimer);
    this.graceTimer = null;
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
