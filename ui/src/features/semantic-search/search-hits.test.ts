import { describe, expect, it } from "vitest";
import type { SemanticResults } from "../../bridge/methods";
import { allHits, hitRoute, shownTags } from "./search-hits";

const results: SemanticResults = {
  notes: [
    { id: "n1", title: "Budget", content: "Prévisions", tags: [], similarity: 0.42 },
    { id: "n2", title: "Tarte", content: "Pommes", tags: ["cuisine"], similarity: 0.9 },
  ],
  tasks: [{ id: "t1", title: "Payer", description: "Facture", tags: [], similarity: 0.42 }],
  totalResults: 3, cached: false, tokensUsed: 12,
};

describe("allHits", () => {
  it("lists notes and tasks together from the most similar down, each with its own text", () => {
    expect(allHits(results).map((hit) => [hit.kind, hit.id, hit.text])).toEqual([
      ["note", "n2", "Pommes"], ["note", "n1", "Prévisions"], ["task", "t1", "Facture"]]);
  });

  it("copes with a hit without text or tags", () => {
    const bare = { ...results, notes: [{ id: "n", title: "Vide", similarity: 0.5 } as never], tasks: [] };
    expect(allHits(bare)).toEqual([{ kind: "note", id: "n", title: "Vide", text: "", tags: [], similarity: 0.5 }]);
  });
});

describe("shownTags", () => {
  it.each([
    [[], [], 0],
    [["a", "b", "c"], ["a", "b", "c"], 0],
    [["a", "b", "c", "d", "e"], ["a", "b", "c"], 2],
  ])("of %j shows %j and %i more", (tags, shown, more) => {
    expect(shownTags(tags)).toEqual({ shown, more });
  });
});

describe("hitRoute", () => {
  it("opens notes and tasks on their page with the id", () => {
    expect(hitRoute({ kind: "note", id: "n1" })).toBe("/notes?id=n1");
    expect(hitRoute({ kind: "task", id: "a b&c" })).toBe("/tasks?id=a%20b%26c");
  });
});
