// useTheme: the theme mode of the nearest ThemeProvider. toggleTheme is the header button's
// and the shortcut's rule ("dark" → "light", anything else → "dark").
import { useContext } from "react";
import { ThemeContext, type ThemeState } from "./theme-context";

export { toggleTheme } from "./theme-mode";
export type { ResolvedTheme, ThemeChoice } from "./theme-mode";

// Throws when no ThemeProvider encloses the caller.
export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error("useTheme must be used inside ThemeProvider");
  return state;
}
