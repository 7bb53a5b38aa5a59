// SessionProvider wraps every page: it mirrors "auth.changed" into the session store, sends
// the browser to the login page on sign-out and schedules route refreshes. It also feeds the
// note store and shows the core's toasts. Mounted once by the root frame.
import { useEffect, type ReactNode } from "react";
import { toast } from "sonner";
import { events, subscribe } from "../../bridge";
import { connectNoteStore } from "../notes/use-note-store";
import type { AuthChange } from "./auth-types";
import { SessionEvents } from "./session-events";
import { useSessionStore } from "./use-session-store";

interface CoreToast {
  type: "error" | "success" | "info";
  title: string;
  description?: string;
}

function goToLogin(): void {
  if (window.location.pathname.replace(/\/$/, "") !== "/login") window.location.assign("/login");
}

export function SessionProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    const sessionEvents = new SessionEvents({ goToLogin, refreshRoute: useSessionStore.getState().refreshRoute });
    const stopAuth = subscribe<AuthChange>(events.authChanged, (change) => {
      useSessionStore.getState().setSession(change.session ?? null);
      sessionEvents.handle(change.event);
    });
    const stopToasts = subscribe<CoreToast>(events.toast, ({ type, title, description }) => {
      (toast[type] ?? toast)(title, { description });
    });
    const stopNotes = connectNoteStore();
    return () => {
      stopAuth();
      stopToasts();
      stopNotes();
      sessionEvents.cancel();
    };
  }, []);
  return <>{children}</>;
}
