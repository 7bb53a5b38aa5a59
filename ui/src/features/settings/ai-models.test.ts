import { describe, expect, it } from "vitest";
import { abilityMarks, contextText, findModel, inputPriceText, kModelGroups, kModels, modelsOf } from "./ai-models";

const model = (id: string) => {
  const found = findModel(id);
  if (!found) throw new Error("no model " + id);
  return found;
};

describe("AI model list", () => {
  it.each([
    ["gpt-4-turbo", "$0.0100/1K"],
    ["gpt-3.5-turbo", "$0.0005/1K"],
    ["claude-3-haiku", "$0.0003/1K"],   // four decimals round 0.00025 up
    ["gemini-pro", "$0.000125/1K"],     // six decimals keep the Google prices visible
    ["gemini-flash", "$0.000075/1K"],
  ])("%s costs %s", (id, text) => {
    expect(inputPriceText(model(id))).toBe(text);
  });

  it.each([
    ["gpt-3.5-turbo", "16K tokens"],
    ["gemini-pro", "33K tokens"],
    ["gemini-flash", "1000K tokens"],
  ])("%s has a context of %s", (id, text) => {
    expect(contextText(model(id))).toBe(text);
  });

  it("puts every model in exactly one group and marks only what a model supports", () => {
    expect(kModelGroups.flatMap((group) => modelsOf(group.provider))).toHaveLength(kModels.length);
    expect(abilityMarks(model("gpt-4-turbo"))).toEqual(["JSON", "Streaming"]);
    expect(abilityMarks(model("gpt-4o"))).toEqual(["JSON", "Streaming", "Vision"]);
    expect(findModel("gpt-5")).toBeUndefined();
  });
});
