// ThemeProvider: holds the chosen theme mode (local storage "theme"), follows the system's
// preference live while the choice is "system", and puts the shown mode on <html> (class
// "light"/"dark" and color-scheme). A choice made in another window arrives by the storage
// event. public/theme-init.js applies the same rules before the first paint. The session's
// custom theme, when there is one, is written over the mode's colours (custom-theme.ts).
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { useCustomTheme, useSessionCustomTheme, writeCustomThemeVariables } from "./custom-theme";
import { ThemeContext, type ThemeState } from "./theme-context";
import { THEME_STORAGE_KEY, parseStoredTheme, resolveTheme, type ResolvedTheme, type ThemeChoice } from "./theme-mode";

const DARK_QUERY = "(prefers-color-scheme: dark)";

function darkQuery(): MediaQueryList | null {
  return typeof window !== "undefined" && window.matchMedia ? window.matchMedia(DARK_QUERY) : null;
}

function subscribeToSystemTheme(onChange: () => void): () => void {
  const query = darkQuery();
  query?.addEventListener("change", onChange);
  return () => query?.removeEventListener("change", onChange);
}

function readSystemTheme(): ResolvedTheme {
  return darkQuery()?.matches ? "dark" : "light";
}

// Local storage may be unavailable (disabled, or a sandboxed frame): the choice then lives in
// memory only.
function readStoredChoice(): ThemeChoice {
  try {
    return parseStoredTheme(window.localStorage.getItem(THEME_STORAGE_KEY));
  } catch {
    return "system";
  }
}

function storeChoice(choice: ThemeChoice): void {
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, choice);
  } catch {
    // Kept for this page only.
  }
}

// Puts the mode on the root element with transitions off until the next frame, so colours
// switch at once instead of animating.
function applyTheme(resolved: ResolvedTheme): void {
  const root = document.documentElement;
  root.classList.add("theme-switching");
  root.classList.remove(resolved === "dark" ? "light" : "dark");
  root.classList.add(resolved);
  root.style.colorScheme = resolved;
  void window.getComputedStyle(root).colorScheme;
  window.requestAnimationFrame(() => root.classList.remove("theme-switching"));
}

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setChoice] = useState<ThemeChoice>(readStoredChoice);
  const systemTheme = useSyncExternalStore(subscribeToSystemTheme, readSystemTheme, () => "light" as const);
  const resolvedTheme = resolveTheme(theme, systemTheme);

  useEffect(() => applyTheme(resolvedTheme), [resolvedTheme]);

  useSessionCustomTheme();
  const customColours = useCustomTheme((state) => state.colours);
  useEffect(() => writeCustomThemeVariables(document.documentElement.style, customColours, resolvedTheme), [customColours, resolvedTheme]);

  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      // key null: the other window cleared the whole storage.
      if (event.key === THEME_STORAGE_KEY || event.key === null) setChoice(parseStoredTheme(event.newValue));
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, []);

  const setTheme = useCallback((next: ThemeChoice) => {
    storeChoice(next);
    setChoice(next);
  }, []);

  const value = useMemo<ThemeState>(
    () => ({ theme, resolvedTheme, systemTheme, setTheme }),
    [theme, resolvedTheme, systemTheme, setTheme],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
