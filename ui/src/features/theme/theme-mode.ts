// The theme mode's pure rules: reading the stored choice, resolving "system" against the
// system's preference, and the toggle of the header button and shortcut. No DOM access.
export type ThemeChoice = "light" | "dark" | "system";
export type ResolvedTheme = "light" | "dark";

// Local-storage key of the chosen mode; absent means "system".
export const THEME_STORAGE_KEY = "theme";

// The stored choice; anything absent or unknown reads as "system".
export function parseStoredTheme(value: string | null | undefined): ThemeChoice {
  return value === "light" || value === "dark" || value === "system" ? value : "system";
}

// The mode actually shown: the choice itself, or the system's mode for "system".
export function resolveTheme(choice: ThemeChoice, systemTheme: ResolvedTheme): ResolvedTheme {
  return choice === "system" ? systemTheme : choice;
}

// The next choice of the toggle: "dark" goes to "light", anything else to "dark".
export function toggleTheme(theme: ThemeChoice): ResolvedTheme {
  return theme === "dark" ? "light" : "dark";
}
