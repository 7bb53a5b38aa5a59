// Rules of tags that need no I/O: which tags are live (soft-deleted ones are never shown),
// name and text matching without regard to case, the candidate groups of the tag picker,
// choosing within a maximum, the colour choices of the tag dialogs and a badge's colours.
import type { Tag } from "../../stores/record-types";

export const defaultTagColor = "#3b82f6";

// The colour swatches of the create and edit dialogs, in their order.
export const tagColorChoices = [
  "#ef4444", "#f97316", "#f59e0b", "#eab308", "#84cc16", "#22c55e", "#10b981", "#14b8a6", "#06b6d4",
  "#0ea5e9", "#3b82f6", "#6366f1", "#8b5cf6", "#a855f7", "#d946ef", "#ec4899", "#f43f5e",
] as const;

const folded = (text: unknown) => (typeof text === "string" ? text.toLocaleLowerCase("fr") : "");

export function liveTags(tags: readonly Tag[]): Tag[] {
  return tags.filter((tag) => !tag.deleted_at);
}

// The first live tag whose name equals `name` without regard to case.
export function tagByName(tags: readonly Tag[], name: string): Tag | undefined {
  return liveTags(tags).find((tag) => folded(tag.name) === folded(name));
}

export function favoriteTags(tags: readonly Tag[]): Tag[] {
  return liveTags(tags).filter((tag) => tag.is_favorite);
}

// The `limit` most used live tags, most used first.
export function popularTags(tags: readonly Tag[], limit = 10): Tag[] {
  return liveTags(tags).sort((a, b) => (b.usage_count ?? 0) - (a.usage_count ?? 0)).slice(0, limit);
}

// Live tags whose name or description contains `text`, without regard to case.
export function searchTags(tags: readonly Tag[], text: string): Tag[] {
  const wanted = folded(text);
  return liveTags(tags).filter((tag) => folded(tag.name).includes(wanted) || folded(tag.description).includes(wanted));
}

export type TagGroupHeading = "Favorites" | "Popular" | "Matching tags" | "All tags";

export interface TagGroup {
  heading: TagGroupHeading;
  tags: Tag[];
}

export interface TagChoices {
  create: string | null;        // the name the "Create new tag" item offers, or null
  groups: TagGroup[];           // non-empty groups only, in display order
}

// What the tag picker lists for the typed `search`: a create item unless the text is blank or
// names a live tag already, then (without a text) favourites and the five most used tags,
// then the matching or all tags; selected tags are left out everywhere.
export function tagChoices(tags: readonly Tag[], selectedIds: readonly string[], search: string): TagChoices {
  const text = search.trim();
  const selected = new Set(selectedIds);
  const unselected = (list: Tag[]) => list.filter((tag) => !selected.has(tag.id));
  const groups: TagGroup[] = [];
  if (!text) {
    groups.push({ heading: "Favorites", tags: unselected(favoriteTags(tags)) });
    groups.push({ heading: "Popular", tags: unselected(popularTags(tags, 5)).filter((tag) => !tag.is_favorite) });
  }
  groups.push({ heading: text ? "Matching tags" : "All tags", tags: unselected(text ? searchTags(tags, text) : liveTags(tags)) });
  return {
    create: text && !tagByName(tags, text) ? text : null,
    groups: groups.filter((group) => group.tags.length > 0),
  };
}

export const createItemLabel = (name: string) => `Create "${name}"`;

export function atTagLimit(selectedIds: readonly string[], maxTags?: number): boolean {
  return maxTags !== undefined && selectedIds.length >= maxTags;
}

// The selection after choosing `tagId`: null when the maximum is reached (nothing happens),
// otherwise the list with the tag added at the end unless it is already there.
export function chooseTag(selectedIds: readonly string[], tagId: string, maxTags?: number): string[] | null {
  if (atTagLimit(selectedIds, maxTags)) return null;
  return selectedIds.includes(tagId) ? [...selectedIds] : [...selectedIds, tagId];
}

export const tagLimitLine = (count: number, maxTags: number) => `${count} / ${maxTags} tags selected`;

// A badge's inline colours: border and text in the tag's colour, its background the same
// colour at the hexadecimal alpha "10".
export function badgeColors(color: string | null | undefined): { borderColor: string; color: string; backgroundColor: string } {
  const base = color || defaultTagColor;
  return { borderColor: base, color: base, backgroundColor: base + "10" };
}
