// Which templates the page shows: the user's own list then the catalogue (other users' public
// ones and the official ones), without repeats, kept when they match the search text (in the
// name, the description or a tag, ignoring case), the category and complexity filters and the
// open tab. Also who may change a template: only its author, and never an official one.
import type { ProjectTemplate } from "../../stores/record-types";

export type TemplateTab = "all" | "official" | "community" | "mine" | "favorites";

export const templateTabs: { id: TemplateTab; label: string }[] = [
  { id: "all", label: "Tous" },
  { id: "official", label: "Officiels" },
  { id: "community", label: "Community" },
  { id: "mine", label: "Mes Templates" },
  { id: "favorites", label: "Favoris" },
];

// An empty value (nothing chosen yet) or "all" lets every category or complexity through.
export interface TemplateFilters {
  search: string;
  category: string;
  complexity: string;
}

export interface TemplateViewer {
  userId: string;
  favoriteIds: ReadonlySet<string>;
}

export function mergeTemplateLists(own: ProjectTemplate[], catalogue: ProjectTemplate[]): ProjectTemplate[] {
  const seen = new Set<string>();
  return [...own, ...catalogue].filter((template) => {
    if (template.deleted_at || seen.has(template.id)) return false;
    seen.add(template.id);
    return true;
  });
}

export function isOwnTemplate(template: ProjectTemplate, userId: string): boolean {
  return !!userId && template.user_id === userId && !template.is_predefined;
}

export function matchesSearch(template: ProjectTemplate, search: string): boolean {
  const text = search.trim().toLowerCase();
  if (!text) return true;
  const contains = (value: string | null | undefined) => (value ?? "").toLowerCase().includes(text);
  return contains(template.name) || contains(template.description) || (template.tags ?? []).some(contains);
}

export function inTab(template: ProjectTemplate, tab: TemplateTab, viewer: TemplateViewer): boolean {
  switch (tab) {
    case "all": return true;
    case "official": return template.is_predefined;
    case "community": return template.is_community;
    case "mine": return isOwnTemplate(template, viewer.userId);
    case "favorites": return viewer.favoriteIds.has(template.id);
  }
}

const isAny = (value: string) => value === "" || value === "all";

export function visibleTemplates(
  templates: ProjectTemplate[], filters: TemplateFilters, tab: TemplateTab, viewer: TemplateViewer,
): ProjectTemplate[] {
  return templates.filter((template) =>
    matchesSearch(template, filters.search)
    && (isAny(filters.category) || template.category === filters.category)
    && (isAny(filters.complexity) || template.complexity_estimate === filters.complexity)
    && inTab(template, tab, viewer));
}
