// The AI credits the header shows: read from the core's profile ("account.getProfile") when
// the header appears, when the signed-in user changes and after each synchronisation, and replaced by every
// "account.profileChanged" event. Only the newest read or event counts.
import { useEffect } from "react";
import { create } from "zustand";
import { invoke, subscribe } from "../../bridge";
import { useSessionStore } from "../auth/use-session-store";
import { useSyncStore } from "../sync/use-sync-store";
import { creditsAfterFailure, creditsFromProfile, type CreditState } from "./credit-rules";

export const useAiCredits = create<{ credits: CreditState }>()(() => ({ credits: { kind: "loading" } }));

let generation = 0;

function setCredits(next: (previous: CreditState) => CreditState): void {
  useAiCredits.setState((state) => ({ credits: next(state.credits) }));
}

// Reads the credits again (also after an AI answer spent one); only the newest read counts.
export async function refreshAiCredits(): Promise<void> {
  const mine = ++generation;
  try {
    const profile = await invoke("account.getProfile");
    if (mine === generation) setCredits(() => creditsFromProfile(profile));
  } catch (error) {
    if (mine !== generation) return;
    console.warn("[Credits] Could not read the profile:", error);
    setCredits(creditsAfterFailure);
  }
}

// Keeps the credits current while the header is shown.
export function useAiCreditFeed(): void {
  const lastSyncTime = useSyncStore((state) => state.lastSyncTime);
  const userId = useSessionStore((state) => state.session?.user?.id);

  useEffect(() => {
    const stop = subscribe("account.profileChanged", (profile) => {
      generation++;
      setCredits(() => creditsFromProfile(profile));
    });
    return stop;
  }, []);

  useEffect(() => {
    void refreshAiCredits();
  }, [lastSyncTime, userId]);
}
