import { describe, expect, it } from "vitest";
import type { AiKeyStatus, UserTheme } from "../../bridge/methods";
import { creditLines, hostOf, kLowCredits, kNoCredits, kProviders } from "./ai-providers";
import { draftOf, draftProblem, kBlankName, newThemeDraft, roleLabel, savedTheme, swatchesOf } from "./theme-draft";

const keys = (ai_credits: number, set: Partial<AiKeyStatus> = {}): AiKeyStatus => ({ ai_credits, openai: false, anthropic: false, google: false, ...set });

describe("credits box", () => {
  it.each([
    [keys(4), null, []],
    [keys(3), kLowCredits, []],
    [keys(1), kLowCredits, []],
    [keys(2, { google: true }), kLowCredits, ["Google Gemini active"]],
    [keys(0), kNoCredits, []],
    [keys(-1), kNoCredits, []],
    [keys(0, { anthropic: true }), null, ["Anthropic Claude active"]],
    [keys(10, { openai: true, anthropic: true, google: true }), null, ["OpenAI active", "Google Gemini active", "Anthropic Claude active"]],
  ])("%j → warning %j, keys %j", (status, warning, activeKeys) => {
    expect(creditLines(status)).toEqual({ warning, activeKeys });
  });

  it("shows each key page by its host name", () => {
    expect(kProviders.map((provider) => [provider.tab, hostOf(provider.keyPageUrl)])).toEqual([
      ["OpenAI", "platform.openai.com"],
      ["Gemini", "aistudio.google.com"],
      ["Claude", "console.anthropic.com"],
    ]);
  });
});

describe("theme editor", () => {
  it.each([
    ["primary", "Primary"],
    ["mutedForeground", "Muted Foreground"],
    ["someLongRoleName", "Some Long Role Name"],
  ])("labels %s as %s", (role, label) => {
    expect(roleLabel(role)).toBe(label);
  });

  it.each([
    [{ name: "   " }, kBlankName],
    [{ name: "Nuit", background: "#0f172a" }, null],
    [{ name: "Nuit", background: " #ABC " }, null],
    [{ name: "Nuit", background: "bleu" }, "Couleur invalide pour Background : utilisez le format #RRGGBB"],
    [{ name: "Nuit", mutedForeground: "#12345" }, "Couleur invalide pour Muted Foreground : utilisez le format #RRGGBB"],
    [{ name: "", border: "rouge" }, kBlankName],
  ])("a draft with %j → %j", ({ name, ...colours }, problem) => {
    const draft = newThemeDraft();
    expect(draftProblem({ ...draft, name, colours: { ...draft.colours, ...colours } })).toBe(problem);
  });

  it("saves the trimmed name and colours in #rrggbb form, with the id only when editing", () => {
    const draft = newThemeDraft();
    const saved = savedTheme({ ...draft, name: "  Sombre bleu ", colours: { ...draft.colours, background: "#1E3A8A", ring: "#fa0" } });
    expect(saved).toEqual({
      name: "Sombre bleu",
      theme_config: { ...draft.colours, background: "#1e3a8a", ring: "#ffaa00" },
    });
    expect(savedTheme({ ...draft, id: "t1", name: "x" }).id).toBe("t1");
  });

  it("edits a stored theme with the new-theme colour for a role it lacks, and shows its first five colours", () => {
    const stored: UserTheme = {
      id: "t1", name: "Ancien", is_active: false, created_at: "2026-01-01T00:00:00Z",
      theme_config: { primary: "#111111", background: "#222222", extra: "#333333" },
    };
    const draft = draftOf(stored);
    expect(draft).toMatchObject({ id: "t1", name: "Ancien" });
    expect(draft.colours).toEqual({ ...newThemeDraft().colours, primary: "#111111", background: "#222222" });
    expect(swatchesOf(stored.theme_config)).toEqual([{ role: "primary", colour: "#111111" }, { role: "background", colour: "#222222" }]);
    expect(swatchesOf(savedTheme(draft).theme_config).map((swatch) => swatch.role))
      .toEqual(["primary", "secondary", "accent", "background", "foreground"]);
  });
});
