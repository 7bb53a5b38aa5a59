import { describe, expect, it } from "vitest";
import type { ProjectTemplate } from "../../stores/record-types";
import { categoryLabel, complexityChoice, knownIconName } from "./template-choices";
import { addTag, draftFor, draftProblem, draftToInput, newStructureEntry, parseDuration } from "./template-draft";
import { exportFileName } from "./template-file";
import { isOwnTemplate, mergeTemplateLists, visibleTemplates, type TemplateFilters, type TemplateTab } from "./template-filter";

const template = (id: string, extra: Partial<ProjectTemplate> = {}): ProjectTemplate => ({
  id, user_id: "me", name: "Projet " + id, description: "", category: "custom", icon: "FileText", color: "#6366f1",
  structure: { folders: [], tasks: [], notes: [], checklist: [] }, tags: [], complexity_estimate: "medium",
  duration_estimate: 30, is_public: false, is_predefined: false, is_community: false, usage_count: 0, favorite_count: 0,
  ...extra,
});

const noFilters: TemplateFilters = { search: "", category: "all", complexity: "all" };
const viewer = { userId: "me", favoriteIds: new Set(["theirs"]) };

describe("which templates are listed", () => {
  const mine = template("mine", { name: "Site vitrine", tags: ["Web"], category: "web", complexity_estimate: "simple" });
  const official = template("official", { user_id: "system", is_predefined: true, description: "Lancement Mobile" });
  const community = template("community", { user_id: "other", is_community: true, is_public: true });
  const theirs = template("theirs", { user_id: "other", is_public: true, tags: ["application MOBILE"] });
  const all = [mine, official, community, theirs];
  const ids = (filters: Partial<TemplateFilters>, tab: TemplateTab = "all") =>
    visibleTemplates(all, { ...noFilters, ...filters }, tab, viewer).map((t) => t.id);

  it("puts the own list first, then the catalogue, once each and without deleted ones", () => {
    const gone = template("gone", { deleted_at: "2026-12-01T00:00:00Z" });
    expect(mergeTemplateLists([mine, gone], [official, mine, theirs]).map((t) => t.id)).toEqual(["mine", "official", "theirs"]);
  });

  it.each<[TemplateTab, string[]]>([
    ["all", ["mine", "official", "community", "theirs"]],
    ["official", ["official"]],
    ["community", ["community"]],
    ["mine", ["mine"]],
    ["favorites", ["theirs"]],
  ])("tab %s shows %j", (tab, expected) => {
    expect(ids({}, tab)).toEqual(expected);
  });

  it.each<[string, string[]]>([
    ["mobile", ["official", "theirs"]],  // in a description, and in a tag only
    ["  SITE ", ["mine"]],
    ["web", ["mine"]],
    ["nothing like it", []],
  ])("search %j finds %j in name, description or tag, ignoring case", (search, expected) => {
    expect(ids({ search })).toEqual(expected);
  });

  it("applies the category, complexity and tab together; nothing chosen lets all through", () => {
    expect(ids({ category: "", complexity: "" })).toHaveLength(4);
    expect(ids({ category: "web", complexity: "simple" })).toEqual(["mine"]);
    expect(ids({ category: "web", complexity: "complex" })).toEqual([]);
    expect(ids({ complexity: "medium" }, "mine")).toEqual([]);
  });

  it("lets only the author change a template, and nobody an official one", () => {
    expect(isOwnTemplate(mine, "me")).toBe(true);
    expect(isOwnTemplate(theirs, "me")).toBe(false);
    expect(isOwnTemplate(template("x", { is_predefined: true }), "me")).toBe(false);
    expect(isOwnTemplate(mine, "")).toBe(false);
  });
});

describe("the saved record", () => {
  it("trims name and description, keeps the duration as an integer and the chosen fields", () => {
    const draft = { ...draftFor(null), name: "  Lancement ", description: " Un produit  ", duration: "12.7", tags: ["a"], isPublic: true, aiPrompt: "court" };
    expect(draftToInput(draft)).toEqual({
      name: "Lancement", description: "Un produit", category: "custom", icon: "FileText", color: "#6366f1",
      structure: { folders: [], tasks: [], notes: [], checklist: [] }, tags: ["a"], ai_prompt: "court",
      complexity_estimate: "medium", duration_estimate: 12, is_public: true,
    });
  });

  it.each<[string, number | undefined]>([["30", 30], ["", undefined], ["abc", undefined], ["7 jours", 7]])(
    "duration %j gives %j", (text, days) => {
      expect(parseDuration(text)).toBe(days);
      expect("duration_estimate" in draftToInput({ ...draftFor(null), name: "x", duration: text })).toBe(days !== undefined);
    });

  it("refuses a blank name", () => {
    expect(draftProblem({ ...draftFor(null), name: "   " })).toBe("Le nom est requis");
    expect(draftProblem({ ...draftFor(null), name: "Sprint" })).toBeNull();
  });

  it("edits a copy of a template's fields, an empty duration when it has none", () => {
    const source = template("t", { tags: ["x"], duration_estimate: null, structure: { folders: [{ name: "A" }], tasks: [], notes: [], checklist: ["c"] } });
    const draft = draftFor(source);
    expect(draft).toMatchObject({ name: "Projet t", duration: "", tags: ["x"], structure: { folders: [{ name: "A" }], checklist: ["c"] } });
    draft.tags.push("y");
    draft.structure.folders.push({ name: "B" });
    expect(source.tags).toEqual(["x"]);
    expect(source.structure.folders).toHaveLength(1);
  });
});

describe("editor lists", () => {
  it.each<[string, string[]]>([["  mobile ", ["web", "mobile"]], ["web", ["web"]], ["   ", ["web"]]])(
    "adding the tag %j gives %j", (text, tags) => {
      expect(addTag(["web"], text)).toEqual(tags);
    });

  it("starts new structure entries with their default titles", () => {
    expect(newStructureEntry("folders")).toEqual({ name: "Nouveau dossier" });
    expect(newStructureEntry("tasks")).toEqual({ title: "Nouvelle tâche", priority: "medium" });
    expect(newStructureEntry("notes")).toEqual({ title: "Nouvelle note" });
    expect(newStructureEntry("checklist")).toBe("");
  });
});

describe("labels and files", () => {
  it("shows known labels and falls back for unknown values", () => {
    expect(categoryLabel("research")).toBe("Recherche");
    expect(categoryLabel("gardening")).toBe("gardening");
    expect(complexityChoice("complex")).toMatchObject({ label: "Complexe", tone: "red" });
    expect(knownIconName("Rocket")).toBe("Rocket");
    expect(knownIconName("Nope")).toBe("FileText");
  });

  it("names the export after the template, or template", () => {
    expect(exportFileName("Site Web")).toBe("Site Web.json");
    expect(exportFileName("")).toBe("template.json");
  });
});
