// The browser's install prompt, held back when it is offered so the install banner and the
// install button can show it later, and the checks that decide whether an install offer makes
// sense at all (web edition, not already running as an installed application).
import { useSyncExternalStore } from "react";
import { getPlatform } from "../../bridge";

interface BeforeInstallPromptEvent extends Event {
  prompt(): Promise<void>;
  readonly userChoice: Promise<{ outcome: "accepted" | "dismissed"; platform: string }>;
}

let heldPrompt: BeforeInstallPromptEvent | null = null;
const listeners = new Set<() => void>();

function setHeldPrompt(prompt: BeforeInstallPromptEvent | null): void {
  heldPrompt = prompt;
  listeners.forEach((listener) => listener());
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// True on the web edition in a browser tab: the desktop edition and file: pages offer no
// install, and an installed application has nothing left to install.
export function installOfferApplies(): boolean {
  if (typeof window === "undefined" || getPlatform() !== "web") return false;
  const standalone = window.matchMedia?.("(display-mode: standalone)").matches ?? false;
  return !standalone && (navigator as Navigator & { standalone?: boolean }).standalone !== true;
}

// The prompt arrives once, soon after load, so it is caught from the moment this module runs.
if (installOfferApplies()) {
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault();
    setHeldPrompt(event as BeforeInstallPromptEvent);
  });
  window.addEventListener("appinstalled", () => setHeldPrompt(null));
}

// Whether a prompt is held; re-renders when one arrives or is used.
export function useHeldInstallPrompt(): boolean {
  return useSyncExternalStore(subscribe, () => heldPrompt !== null, () => false);
}

// Shows the held prompt and drops it whatever the answer; null when none was held.
export async function showHeldInstallPrompt(): Promise<"accepted" | "dismissed" | null> {
  const prompt = heldPrompt;
  if (!prompt) return null;
  setHeldPrompt(null);
  await prompt.prompt();
  return (await prompt.userChoice).outcome;
}
