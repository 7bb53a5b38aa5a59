// The AI credit badge's rules: what a profile read does to the shown credits, and the badge's
// text, colour and tooltip for each state. No I/O; the credit feed and the badge use them.
import type { Profile } from "../../bridge/methods";

export type CreditState =
  | { kind: "loading" }
  | { kind: "unknown" }
  | { kind: "known"; credits: number; ownKey: boolean };

export type CreditTone = "red" | "orange" | "blue" | "grey" | "violet";

export interface CreditBadgeView {
  text: string;        // "3 IA", "∞ IA", "- IA"; empty while loading
  tone: CreditTone;
  pulse: boolean;
  tooltip: string[];   // lines, the last one always the invitation to manage the credits
}

// A profile as the core gives it: null when nobody is signed in.
export function creditsFromProfile(profile: Profile | null): CreditState {
  if (!profile) return { kind: "unknown" };
  return { kind: "known", credits: profile.ai_credits ?? 0, ownKey: profile.has_own_ai_key };
}

// After a failed read the badge keeps what it showed; a first read that fails shows the
// credits as unknown rather than loading forever.
export function creditsAfterFailure(previous: CreditState): CreditState {
  return previous.kind === "loading" ? { kind: "unknown" } : previous;
}

const kManage = "Cliquez pour gérer vos crédits";
const plural = (n: number) => (n === 1 ? "" : "s");

export function creditBadgeView(state: CreditState): CreditBadgeView {
  if (state.kind === "loading") {
    return { text: "", tone: "grey", pulse: true, tooltip: ["Chargement des crédits...", kManage] };
  }
  if (state.kind === "unknown") {
    return { text: "- IA", tone: "grey", pulse: false, tooltip: ["Chargement des crédits...", kManage] };
  }
  const n = state.credits;
  if (state.ownKey) {
    return {
      text: "∞ IA", tone: "violet", pulse: false,
      tooltip: ["Clé API personnalisée active", "Crédits IA illimités avec votre clé OpenAI", kManage],
    };
  }
  if (n <= 0) {
    return {
      text: n + " IA", tone: "red", pulse: true,
      tooltip: ["Crédits IA épuisés. Ajoutez votre clé API OpenAI pour continuer.", kManage],
    };
  }
  if (n <= 3) {
    return {
      text: n + " IA", tone: "orange", pulse: false,
      tooltip: ["Plus que " + n + " crédit" + plural(n) + ". Pensez à ajouter votre clé API OpenAI.", kManage],
    };
  }
  return {
    text: n + " IA", tone: "blue", pulse: false,
    tooltip: [n + " crédit" + plural(n) + " IA disponible" + plural(n) + ". Chaque fonction IA consomme 1 crédit.", kManage],
  };
}
