// The AI providers whose keys the user may add, in the order of their tabs, with what the keys
// section shows of each, and the lines of the credits box. Pure.
import type { AiKeyStatus, AiProvider } from "../../bridge/methods";

export interface ProviderInfo {
  id: AiProvider;
  displayName: string;
  tab: string;
  keyStart: string;    // the beginning of the vendor's key format, as the field's placeholder
  keyPageUrl: string;  // where the vendor hands out keys
}

export const kProviders: ProviderInfo[] = [
  { id: "openai", displayName: "OpenAI", tab: "OpenAI", keyStart: "sk-...", keyPageUrl: "https://platform.openai.com/api-keys" },
  { id: "google", displayName: "Google Gemini", tab: "Gemini", keyStart: "AIza...", keyPageUrl: "https://aistudio.google.com/app/apikey" },
  { id: "anthropic", displayName: "Anthropic Claude", tab: "Claude", keyStart: "sk-ant-...", keyPageUrl: "https://console.anthropic.com/settings/keys" },
];

// The host name a key page is shown by ("platform.openai.com").
export function hostOf(url: string): string {
  return new URL(url).host;
}

export interface CreditLines {
  warning: string | null;
  activeKeys: string[];   // "OpenAI active", one per key set, in tab order
}

export const kLowCredits = "Crédits faibles! Ajoutez votre clé API pour continuer sans limite.";
export const kNoCredits = "Aucun crédit disponible. Ajoutez une clé API pour utiliser l'IA.";

// What the credits box says under the count: a warning from 1 to 3 credits, another at 0 (or
// below) when no key is set, and each key set.
export function creditLines(status: AiKeyStatus): CreditLines {
  const activeKeys = kProviders.filter((provider) => status[provider.id]).map((provider) => provider.displayName + " active");
  const credits = status.ai_credits;
  let warning: string | null = null;
  if (credits >= 1 && credits <= 3) warning = kLowCredits;
  else if (credits <= 0 && activeKeys.length === 0) warning = kNoCredits;
  return { warning, activeKeys };
}
