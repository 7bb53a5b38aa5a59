import { describe, expect, it } from "vitest";
import { draftFor } from "./template-draft";
import { generationArgs, mergeGenerated } from "./template-generation";

const typed = { ...draftFor(null), name: "Mon projet", description: "Ma description", tags: ["gardé"], category: "web", complexity: "complex" as const, duration: "45" };

describe("AI generation", () => {
  it("asks with the chosen category, complexity and whole duration, without a duration that is no number", () => {
    expect(generationArgs("Une boutique", typed)).toEqual({ projectDescription: "Une boutique", category: "web", complexity: "complex", duration: 45 });
    expect(generationArgs("x", { ...typed, duration: "" })).not.toHaveProperty("duration");
  });

  it("takes the answer's fields and keeps the typed ones it lacks, tags included", () => {
    const structure = { folders: [{ name: "Front" }], tasks: [], notes: [], checklist: [] };
    const merged = mergeGenerated(typed, { name: "Boutique", structure, complexity_estimate: "medium", duration_estimate: 60 });
    expect(merged).toMatchObject({ name: "Boutique", description: "Ma description", tags: ["gardé"], structure, complexity: "medium", duration: "60", category: "web" });
  });

  it("keeps everything when the answer is empty", () => {
    expect(mergeGenerated(typed, {})).toEqual(typed);
  });
});
