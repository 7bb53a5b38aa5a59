// The theme editor's draft: the name and one text per colour role, filled from a new theme's
// colours or from the theme being edited; what stops it from being saved; and the labels and
// swatches the themes section shows. Pure.
import type { UserTheme } from "../../bridge/methods";
import { kColourRoles, kNewThemeColours, normaliseColour, type ColourRole, type ThemeConfig } from "../theme/custom-theme-colours";

export interface ThemeDraft {
  id?: string;
  name: string;
  colours: Record<ColourRole, string>;
}

export const kBlankName = "Veuillez entrer un nom pour le thème";

export function newThemeDraft(): ThemeDraft {
  return { name: "", colours: { ...kNewThemeColours } };
}

// A stored theme as a draft; a role it lacks starts from a new theme's colour.
export function draftOf(theme: UserTheme): ThemeDraft {
  const colours = { ...kNewThemeColours };
  for (const role of kColourRoles) {
    const stored = theme.theme_config[role];
    if (typeof stored === "string") colours[role] = stored;
  }
  return { id: theme.id, name: theme.name, colours };
}

// "mutedForeground" → "Muted Foreground": the role's name split before its capitals.
export function roleLabel(role: string): string {
  const words = role.split(/(?=[A-Z])/);
  return words.map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(" ");
}

// The first reason the draft cannot be saved, or null.
export function draftProblem(draft: ThemeDraft): string | null {
  if (!draft.name.trim()) return kBlankName;
  const bad = kColourRoles.find((role) => !normaliseColour(draft.colours[role]));
  return bad ? "Couleur invalide pour " + roleLabel(bad) + " : utilisez le format #RRGGBB" : null;
}

// What is saved: the trimmed name and each colour in its "#rrggbb" form.
export function savedTheme(draft: ThemeDraft): { id?: string; name: string; theme_config: ThemeConfig } {
  const theme_config: ThemeConfig = {};
  for (const role of kColourRoles) theme_config[role] = normaliseColour(draft.colours[role]) ?? draft.colours[role];
  return { ...(draft.id ? { id: draft.id } : {}), name: draft.name.trim(), theme_config };
}

// The value of a role's colour chooser: the text's colour, or black while the text is not one.
export function chooserValue(text: string): string {
  return normaliseColour(text) ?? "#000000";
}

// The first five colours of a theme, in role order, for its swatches.
export function swatchesOf(config: ThemeConfig): { role: ColourRole; colour: string }[] {
  return kColourRoles.slice(0, 5).map((role) => ({ role, colour: config[role] ?? "" })).filter((swatch) => swatch.colour);
}
