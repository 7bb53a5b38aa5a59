import { describe, expect, it } from "vitest";
import { Home, Tag as TagSymbol } from "lucide-react";
import type { Tag } from "../../stores/record-types";
import { tagIcon } from "./tag-icons";
import { badgeColors, chooseTag, popularTags, searchTags, tagByName, tagChoices, type TagChoices } from "./tag-rules";

const tag = (id: string, name: string, extra: Partial<Tag> = {}): Tag =>
  ({ id, name, color: "#3b82f6", is_favorite: false, usage_count: 0, ...extra });

// Work is a favourite, Urgent the most used, Old soft-deleted (the state may hold it).
const tags: Tag[] = [
  tag("work", "Work", { is_favorite: true, usage_count: 3 }),
  tag("urgent", "Urgent", { usage_count: 9 }),
  tag("home", "Home", { description: "house chores", usage_count: 1 }),
  tag("idea", "Ideas"),
  tag("old", "Old", { usage_count: 50, is_favorite: true, deleted_at: "2026-01-01T00:00:00Z" }),
];

const summary = ({ create, groups }: TagChoices) =>
  [...(create === null ? [] : ["create " + create]), ...groups.map((group) => group.heading + ": " + group.tags.map((t) => t.id).join(","))];

describe("tagChoices", () => {
  it.each<[string, string[], string, string[]]>([
    ["no text: favourites, popular without favourites, all", [], "",
      ["Favorites: work", "Popular: urgent,home,idea", "All tags: work,urgent,home,idea"]],
    ["selected tags leave every group", ["work", "urgent"], "",
      ["Popular: home,idea", "All tags: home,idea"]],
    ["blank text counts as no text", ["work", "urgent", "home", "idea"], "   ", []],
    ["text matching a name in another case offers no create item", [], "wORK", ["Matching tags: work"]],
    ["text inside a description matches", [], "CHORE", ["create CHORE", "Matching tags: home"]],
    ["text is trimmed for the create item", [], "  Travel ", ["create Travel"]],
    ["an existing name already selected still offers no create item", ["work"], "work", []],
    ["a deleted tag is in no group and its name can be created again", [], "old", ["create old"]],
  ])("%s", (_name, selected, search, expected) => {
    expect(summary(tagChoices(tags, selected, search))).toEqual(expected);
  });

  it("never lists a deleted tag, with or without text", () => {
    for (const search of ["", "o", "Old"]) {
      const listed = tagChoices(tags, [], search).groups.flatMap((group) => group.tags.map((t) => t.id));
      expect(listed).not.toContain("old");
    }
  });
});

describe("tag lookups skip deleted tags", () => {
  it("finds by name without regard to case, searches and ranks only live tags", () => {
    expect(tagByName(tags, "urgent")?.id).toBe("urgent");
    expect(tagByName(tags, "OLD")).toBeUndefined();
    expect(searchTags(tags, "o").map((t) => t.id)).toEqual(["work", "home"]);
    expect(popularTags(tags, 2).map((t) => t.id)).toEqual(["urgent", "work"]);
  });
});

describe("chooseTag", () => {
  const ten = Array.from({ length: 10 }, (_, i) => "t" + i);
  it.each<[string, string[], string, number | undefined, string[] | null]>([
    ["adds at the end", ["a"], "b", undefined, ["a", "b"]],
    ["keeps an already selected tag once", ["a", "b"], "a", undefined, ["a", "b"]],
    ["adds below the maximum", ["a"], "b", 2, ["a", "b"]],
    ["does nothing with ten selected and a maximum of 10", ten, "x", 10, null],
  ])("%s", (_name, selected, id, max, expected) => {
    expect(chooseTag(selected, id, max)).toEqual(expected);
  });
});

describe("badge look", () => {
  it("draws border and text in the colour on the colour at alpha 10", () => {
    expect(badgeColors("#ef4444")).toEqual({ borderColor: "#ef4444", color: "#ef4444", backgroundColor: "#ef444410" });
  });

  it.each([["Home", Home], ["Tag", TagSymbol], ["Rocket", TagSymbol], ["", TagSymbol], ["toString", TagSymbol]])(
    "icon key %j shows the right symbol", (key, icon) => {
      expect(tagIcon(key)).toBe(icon);
    });
});
