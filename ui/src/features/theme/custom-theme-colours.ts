// A custom theme's colours and how they land on the interface. Pure: the nine colour roles with
// the colours of a new theme, the check of a colour typed by hand, and the CSS variables each
// role sets in light and in dark mode.
//
// The interface has no colour variables of its own: its components use Tailwind's palette
// (bg-white, text-slate-900, dark:bg-slate-900, outline-blue-600...), and each of those
// utilities reads a variable such as --color-slate-900. A custom theme sets those variables on
// <html>, chosen by the place each shade holds in the current mode:
//
//   role             light mode                     dark mode
//   background       white, slate-50 (cards, page)  slate-950, slate-900 (page, cards)
//   foreground       slate-900, slate-800 (text)    slate-100, slate-200 (text)
//   accent           slate-700 (strong body text,   slate-300 (strong body text,
//                    hover of the main buttons)     hover of the main buttons)
//   mutedForeground  slate-600, slate-500           slate-400
//   secondary        slate-400 (faint text)         slate-500 (faint text)
//   muted            slate-100 (tab bars, hovers)   slate-800 (tab bars, hovers)
//   border           slate-200, slate-300           slate-700, slate-600
//   primary          blue-700 (links, current       blue-300, blue-400 (links, current
//                    entries)                       entries)
//   ring             blue-600 (focus outlines,      blue-600 (focus outlines,
//                    check boxes, progress bars)    check boxes, progress bars)
//
// The main buttons are drawn in the text colour on the page colour (slate-900 on white in light
// mode, slate-100 on slate-900 in dark mode), so they follow foreground and background.

export const kColourRoles = [
  "primary", "secondary", "accent", "background", "foreground", "muted", "mutedForeground", "border", "ring",
] as const;

export type ColourRole = (typeof kColourRoles)[number];
export type ThemeConfig = Record<string, string>;

export const kNewThemeColours: Record<ColourRole, string> = {
  primary: "#000000",
  secondary: "#71717a",
  accent: "#18181b",
  background: "#ffffff",
  foreground: "#000000",
  muted: "#f4f4f5",
  mutedForeground: "#71717a",
  border: "#e4e4e7",
  ring: "#18181b",
};

// A colour as the editor accepts it: "#rgb" or "#rrggbb", any case, spaces around ignored.
// Returns the "#rrggbb" form in lower case, or null for anything else.
export function normaliseColour(text: string): string | null {
  const value = text.trim().toLowerCase();
  if (/^#[0-9a-f]{6}$/.test(value)) return value;
  if (/^#[0-9a-f]{3}$/.test(value)) return "#" + [...value.slice(1)].map((digit) => digit + digit).join("");
  return null;
}

type Mode = "light" | "dark";

const kRoleVariables: Record<Mode, Record<ColourRole, string[]>> = {
  light: {
    background: ["white", "slate-50"],
    foreground: ["slate-900", "slate-800"],
    accent: ["slate-700"],
    mutedForeground: ["slate-600", "slate-500"],
    secondary: ["slate-400"],
    muted: ["slate-100"],
    border: ["slate-200", "slate-300"],
    primary: ["blue-700"],
    ring: ["blue-600"],
  },
  dark: {
    background: ["slate-950", "slate-900"],
    foreground: ["slate-100", "slate-200"],
    accent: ["slate-300"],
    mutedForeground: ["slate-400"],
    secondary: ["slate-500"],
    muted: ["slate-800"],
    border: ["slate-700", "slate-600"],
    primary: ["blue-300", "blue-400"],
    ring: ["blue-600"],
  },
};

// Every variable a custom theme may set, in either mode: the ones to clear when it goes.
export const kThemeVariableNames: string[] = [...new Set(
  Object.values(kRoleVariables).flatMap((roles) => Object.values(roles).flat()),
)].map((shade) => "--color-" + shade);

// The variables to set for a theme in a mode. A role that is missing or not a colour sets
// nothing, so the interface keeps its own shade there.
export function customThemeVariables(config: ThemeConfig, mode: Mode): Record<string, string> {
  const variables: Record<string, string> = {};
  for (const role of kColourRoles) {
    const colour = normaliseColour(config[role] ?? "");
    if (!colour) continue;
    for (const shade of kRoleVariables[mode][role]) variables["--color-" + shade] = colour;
  }
  return variables;
}
