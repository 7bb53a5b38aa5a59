import { describe, expect, it } from "vitest";
import { creditBadgeView, creditsAfterFailure, creditsFromProfile, type CreditState } from "./credit-rules";

const manage = "Cliquez pour gérer vos crédits";
const known = (credits: number, ownKey = false): CreditState => ({ kind: "known", credits, ownKey });
const unknown: CreditState = { kind: "unknown" };

describe("AI credit badge", () => {
  it.each([
    ["0 credits", known(0), "0 IA", "red", true, "Crédits IA épuisés. Ajoutez votre clé API OpenAI pour continuer."],
    ["1 credit", known(1), "1 IA", "orange", false, "Plus que 1 crédit. Pensez à ajouter votre clé API OpenAI."],
    ["2 credits", known(2), "2 IA", "orange", false, "Plus que 2 crédits. Pensez à ajouter votre clé API OpenAI."],
    ["3 credits", known(3), "3 IA", "orange", false, "Plus que 3 crédits. Pensez à ajouter votre clé API OpenAI."],
    ["4 credits", known(4), "4 IA", "blue", false, "4 crédits IA disponibles. Chaque fonction IA consomme 1 crédit."],
    ["an unknown count", unknown, "- IA", "grey", false, "Chargement des crédits..."],
  ])("shows %s", (_name, state, text, tone, pulse, tooltip) => {
    expect(creditBadgeView(state)).toEqual({ text, tone, pulse, tooltip: [tooltip, manage] });
  });

  it("shows unlimited credits with an own key, whatever the count", () => {
    const view = creditBadgeView(known(0, true));
    expect(view.text).toBe("∞ IA");
    expect(view.pulse).toBe(false);
    expect(view.tooltip).toEqual(["Clé API personnalisée active", "Crédits IA illimités avec votre clé OpenAI", manage]);
  });

  it("shows no text while the first read runs", () => {
    expect(creditBadgeView({ kind: "loading" }).text).toBe("");
  });

  it("reads a profile, and nobody signed in as unknown", () => {
    expect(creditsFromProfile({ email: "a@b.c", ai_credits: 7, has_own_ai_key: false })).toEqual(known(7));
    expect(creditsFromProfile(null)).toEqual(unknown);
  });

  it("keeps the shown credits after a failed read, but ends the loading state", () => {
    expect(creditsAfterFailure(known(5))).toEqual(known(5));
    expect(creditsAfterFailure({ kind: "loading" })).toEqual(unknown);
  });
});
