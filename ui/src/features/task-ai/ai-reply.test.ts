import { describe, expect, it } from "vitest";
import { failedCall, readAiAnswer, usageLine, type AiAnswer, type FailureToast } from "./ai-reply";

const operation = "Failed to generate subtasks";
const limitReached = "You have reached the API request limit. Please try again later.";

describe("readAiAnswer", () => {
  it("hands back a 2xx body that carries its list", () => {
    const body = { subtasks: [], fromCache: false, tokensUsed: 3 };
    expect(readAiAnswer({ status: 200, body }, operation, "subtasks")).toEqual({ ok: true, body });
  });

  it.each<[string, AiAnswer, FailureToast]>([
    ["429 with the service's message", { status: 429, body: { error: "x", message: "Crédits IA épuisés." } },
      { title: "Crédits IA épuisés.", description: limitReached }],
    ["429 without a body", { status: 429, body: null }, { title: "Rate limit exceeded", description: limitReached }],
    ["401 whatever the body says", { status: 401, body: { message: "Connectez-vous." } },
      { title: "Not authenticated", description: "Please log in to use AI features." }],
    ["422 names the reason", { status: 422, body: { error: "Un fournisseur est nécessaire" } },
      { title: operation, description: "Un fournisseur est nécessaire" }],
    ["the message wins over the error", { status: 500, body: { error: "internal", message: "Panne du service" } },
      { title: operation, description: "Panne du service" }],
    ["a body that was not JSON", { status: 502, body: null }, { title: operation, description: operation }],
    ["an empty message", { status: 500, body: { message: "" } }, { title: operation, description: operation }],
    ["a 2xx body without its list", { status: 200, body: { fromCache: true } }, { title: operation, description: operation }],
    ["a 2xx answer that was not JSON", { status: 200, body: null }, { title: operation, description: operation }],
  ])("%s", (_, answer, toast) => {
    expect(readAiAnswer(answer, operation, "subtasks")).toEqual({ ok: false, toast });
  });
});

describe("failedCall", () => {
  it.each<[unknown, string]>([
    [new Error("Service IA injoignable"), "Service IA injoignable"],
    [new Error(""), "Please try again."],
    ["not an error", "Please try again."],
  ])("%s gives %s", (error, description) => {
    expect(failedCall(error, operation)).toEqual({ title: operation, description });
  });
});

describe("usageLine", () => {
  it.each<[{ tokensUsed?: number; estimatedCost?: number }, string]>([
    [{ tokensUsed: 120, estimatedCost: 0.0024 }, " • 120 tokens • ~€0.002"],
    [{ tokensUsed: 0, estimatedCost: 0 }, " • 0 tokens • ~€0.000"],
    [{ tokensUsed: 45 }, " • 45 tokens • ~€0.000"],
    [{ tokensUsed: 9, estimatedCost: 1.23456 }, " • 9 tokens • ~€1.235"],
  ])("%o", (usage, line) => {
    expect(usageLine(usage)).toBe(line);
  });
});
