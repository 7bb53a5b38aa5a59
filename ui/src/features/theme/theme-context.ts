// The theme mode shared through React context: the choice, the shown mode, the system's mode
// and the setter. Filled by ThemeProvider, read with useTheme.
import { createContext } from "react";
import type { ResolvedTheme, ThemeChoice } from "./theme-mode";

export interface ThemeState {
  theme: ThemeChoice;
  resolvedTheme: ResolvedTheme;
  systemTheme: ResolvedTheme;
  setTheme: (theme: ThemeChoice) => void;
}

export const ThemeContext = createContext<ThemeState | null>(null);
