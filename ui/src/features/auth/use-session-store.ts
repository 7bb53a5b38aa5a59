// The page's mirror of the signed-in session (a summary: user and expiry) and the tick that
// asks the current route to reload its data. Fed by SessionProvider.
import { create } from "zustand";
import type { Session } from "./auth-types";

interface SessionState {
  session: Session | null;
  refreshTick: number;
  setSession: (session: Session | null) => void;
  refreshRoute: () => void;
}

export const useSessionStore = create<SessionState>()((set) => ({
  session: null,
  refreshTick: 0,
  setSession: (session) => set({ session }),
  refreshRoute: () => set((state) => ({ refreshTick: state.refreshTick + 1 })),
}));
