import { describe, expect, it } from "vitest";
import { matchLevel, similarityPercent } from "./match-level";

describe("matchLevel", () => {
  it.each([
    [1, "green", "Excellente Correspondance"],
    [0.7, "green", "Excellente Correspondance"],
    [0.69, "blue", "Bonne Correspondance"],
    [0.5, "blue", "Bonne Correspondance"],
    [0.4999, "yellow", "Correspondance Correcte"],
    [0.3, "yellow", "Correspondance Correcte"],
    [0.29, "grey", "Correspondance Faible"],
    [0.2, "grey", "Correspondance Faible"],
    [0.19, "grey", "Correspondance Très Faible"],
    [0, "grey", "Correspondance Très Faible"],
  ])("places %s at %s, %s", (similarity, tone, label) => {
    expect(matchLevel(similarity)).toEqual({ tone, label });
  });
});

describe("similarityPercent", () => {
  it.each([[0.694, "69%"], [0.695, "70%"], [1, "100%"], [0.004, "0%"]])("shows %s as %s", (similarity, text) => {
    expect(similarityPercent(similarity)).toBe(text);
  });
});
