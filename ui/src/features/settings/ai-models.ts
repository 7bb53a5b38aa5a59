// The AI models the user may prefer, grouped by provider, with their prices, context windows,
// abilities and badges, and the texts the model section shows of them. Pure.
import type { AiProvider } from "../../bridge/methods";

export interface AiModel {
  id: string;
  provider: AiProvider;
  name: string;
  description: string;
  maxOutputTokens: number;
  json: boolean;
  streaming: boolean;
  vision: boolean;
  inputPricePer1K: number;    // dollars per thousand input tokens
  outputPricePer1K: number;   // dollars per thousand output tokens
  contextWindow: number;      // tokens
  recommended: boolean;
  badge: string | null;
}

export const kDefaultModelId = "gpt-4-turbo";
export const kDefaultFallback = true;

// One row per model: id, provider, name, description, maximum output tokens, abilities
// ("J" JSON, "S" streaming, "V" vision), input and output prices per thousand tokens, context
// window, recommended, badge.
type ModelRow = [string, AiProvider, string, string, number, string, number, number, number, boolean, string | null];

const kModelRows: ModelRow[] = [
  ["gpt-4-turbo", "openai", "GPT-4 Turbo", "Most capable model, best for complex tasks", 4096, "JS", 0.01, 0.03, 128000, true, null],
  ["gpt-3.5-turbo", "openai", "GPT-3.5 Turbo", "Fast and economical, good for simple tasks", 4096, "JS", 0.0005, 0.0015, 16385, false, "Économique"],
  ["gpt-4o", "openai", "GPT-4o", "Multimodal model with vision support", 4096, "JSV", 0.005, 0.015, 128000, false, null],
  ["claude-3-opus", "anthropic", "Claude 3 Opus", "Most powerful model, excellent for complex reasoning", 4096, "JSV", 0.015, 0.075, 200000, false, "Premium"],
  ["claude-3-sonnet", "anthropic", "Claude 3 Sonnet", "Balanced performance and cost, great for most tasks", 4096, "JSV", 0.003, 0.015, 200000, true, "Recommandé"],
  ["claude-3-haiku", "anthropic", "Claude 3 Haiku", "Fastest and most economical, perfect for simple tasks", 4096, "JSV", 0.00025, 0.00125, 200000, true, "Rapide"],
  ["gemini-pro", "google", "Gemini Pro", "Google's advanced model, competitive pricing", 8192, "JS", 0.000125, 0.000375, 32768, true, "Très abordable"],
  ["gemini-flash", "google", "Gemini 1.5 Flash", "Fastest and cheapest, optimized for high-frequency tasks", 8192, "JSV", 0.000075, 0.0003, 1000000, true, "Le moins cher"],
];

export const kModels: AiModel[] = kModelRows.map(
  ([id, provider, name, description, maxOutputTokens, abilities, inputPricePer1K, outputPricePer1K, contextWindow, recommended, badge]) => ({
    id, provider, name, description, maxOutputTokens,
    json: abilities.includes("J"), streaming: abilities.includes("S"), vision: abilities.includes("V"),
    inputPricePer1K, outputPricePer1K, contextWindow, recommended, badge,
  }),
);

// The groups of the model list, in their order, with their headings.
export const kModelGroups: { provider: AiProvider; heading: string }[] = [
  { provider: "openai", heading: "OpenAI" },
  { provider: "anthropic", heading: "Anthropic Claude" },
  { provider: "google", heading: "Google Gemini" },
];

export function modelsOf(provider: AiProvider): AiModel[] {
  return kModels.filter((model) => model.provider === provider);
}

export function findModel(id: string): AiModel | undefined {
  return kModels.find((model) => model.id === id);
}

// "$0.0100/1K": the input price with four decimals, six for the Google models whose prices
// would round away.
export function inputPriceText(model: AiModel): string {
  return "$" + model.inputPricePer1K.toFixed(model.provider === "google" ? 6 : 4) + "/1K";
}

// "128K tokens": the context window in whole thousands.
export function contextText(model: AiModel): string {
  return Math.round(model.contextWindow / 1000) + "K tokens";
}

// The abilities marked under the chosen model, in their order.
export function abilityMarks(model: AiModel): string[] {
  return [model.json && "JSON", model.streaming && "Streaming", model.vision && "Vision"].filter((mark): mark is string => Boolean(mark));
}
