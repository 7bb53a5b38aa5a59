// Which platform the page runs on and the authentication waits that go with it. Pure reads
// of the page's globals; called on the page's single event loop.
export type Platform = "desktop" | "static" | "web";

export interface DesktopBridge {
  platform?: string;
  invoke(method: string, args?: unknown): Promise<unknown>;
  subscribe(fn: (event: string, payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    __QUILL__?: DesktopBridge;
  }
}

// "desktop" when the host bridge is present, "static" for file: pages, else "web".
export function getPlatform(): Platform {
  if (typeof window === "undefined") return "web";
  if (window.__QUILL__) return "desktop";
  if (window.location.protocol === "file:") return "static";
  return "web";
}

export interface AuthTimeouts {
  loginWaitMs: number;
  loginAttempts: number;
  loginDelayBeforeRedirect: number;
  dashboardGracePeriodMs: number;
  dashboardInitialChecks: number;
  dashboardCheckIntervalMs: number;
  storeFetchDelayMs: number;
}

const webTimeouts: AuthTimeouts = {
  loginWaitMs: 2000,
  loginAttempts: 20,
  loginDelayBeforeRedirect: 0,
  dashboardGracePeriodMs: 10000,
  dashboardInitialChecks: 3,
  dashboardCheckIntervalMs: 200,
  storeFetchDelayMs: 0,
};

const desktopTimeouts: AuthTimeouts = {
  loginWaitMs: 5000,
  loginAttempts: 50,
  loginDelayBeforeRedirect: 500,
  dashboardGracePeriodMs: 20000,
  dashboardInitialChecks: 10,
  dashboardCheckIntervalMs: 200,
  storeFetchDelayMs: 1000,
};

// A fresh record for the given platform (the current one by default).
export function getAuthTimeouts(platform: Platform = getPlatform()): AuthTimeouts {
  return { ...(platform === "web" ? webTimeouts : desktopTimeouts) };
}
