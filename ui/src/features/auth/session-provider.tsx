// SessionProvider wraps every page: it mirrors "auth.changed" into the session store, sends
// the browser to the login page on sign-out and schedules route refreshes. It also starts the
// feeds of every mirrored store and shows the core's toasts and sync conflicts. Mounted once by
// the root frame.
import { useEffect, type ReactNode } from "react";
import { toast } from "sonner";
import { subscribe } from "../../bridge";
import { connectMirroredStores } from "../../stores";
import { showConflict } from "../sync/conflict-toast";
import { SessionEvents } from "./session-events";
import { useSessionStore } from "./use-session-store";

function goToLogin(): void {
  if (window.location.pathname.replace(/\/$/, "") !== "/login") window.location.assign("/login");
}

export function SessionProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    const sessionEvents = new SessionEvents({ goToLogin, refreshRoute: useSessionStore.getState().refreshRoute });
    const stopAuth = subscribe("auth.changed", (change) => {
      useSessionStore.getState().setSession(change.session ?? null);
      sessionEvents.handle(change.event);
    });
    const stopToasts = subscribe("toast", ({ type, title, description }) => {
      (toast[type] ?? toast)(title, { description });
    });
    const stopConflicts = subscribe("sync.conflict", showConflict);
    const stopStores = connectMirroredStores();
    return () => {
      stopAuth();
      stopToasts();
      stopConflicts();
      stopStores();
      sessionEvents.cancel();
    };
  }, []);
  return <>{children}</>;
}
