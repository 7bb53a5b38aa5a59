// The custom theme shown in this session: its colours (null: the interface's own), set when the
// user activates a theme and when a signed-in user's active theme is read at start, and written
// onto <html> as colour variables by ThemeProvider for the current light or dark mode. The
// colours shown are also kept on this device per user, so a start shows them at once without
// asking the backend (which may be slow or out of reach); the backend is asked only when this
// device has none kept for the user.
import { useEffect } from "react";
import { create } from "zustand";
import { invoke } from "../../bridge";
import { useSessionStore } from "../auth/use-session-store";
import { customThemeVariables, kThemeVariableNames, type ThemeConfig } from "./custom-theme-colours";

export const useCustomTheme = create<{ colours: ThemeConfig | null }>()(() => ({ colours: null }));

const kKeptPrefix = "quillmarke-custom-theme:";

function keptThemeOf(userId: string): ThemeConfig | null | undefined {
  try {
    const text = localStorage.getItem(kKeptPrefix + userId);
    if (text === null) return undefined;
    const parsed: unknown = JSON.parse(text);
    return parsed !== null && typeof parsed === "object" ? parsed as ThemeConfig : null;
  } catch {
    return undefined;
  }
}

function keepTheme(userId: string, colours: ThemeConfig | null): void {
  try {
    localStorage.setItem(kKeptPrefix + userId, JSON.stringify(colours));
  } catch {
    // Storage full or refused: the next start asks the backend again.
  }
}

// Shows the colours (null: the interface's own) and keeps them for the signed-in user.
export function showCustomTheme(colours: ThemeConfig | null): void {
  useCustomTheme.setState({ colours });
  const userId = useSessionStore.getState().session?.user?.id;
  if (userId) keepTheme(userId, colours);
}

// Replaces the theme variables on an element's style: those of `colours` in `mode`, or none.
export function writeCustomThemeVariables(style: CSSStyleDeclaration, colours: ThemeConfig | null, mode: "light" | "dark"): void {
  for (const name of kThemeVariableNames) style.removeProperty(name);
  if (!colours) return;
  for (const [name, colour] of Object.entries(customThemeVariables(colours, mode))) style.setProperty(name, colour);
}

// Follows the signed-in user: on each sign-in their active theme (if any) is shown again;
// signing out goes back to the interface's colours. A failed read leaves the interface's own.
export function useSessionCustomTheme(): void {
  const userId = useSessionStore((state) => state.session?.user?.id ?? null);
  useEffect(() => {
    const kept = userId ? keptThemeOf(userId) : undefined;
    useCustomTheme.setState({ colours: kept ?? null });
    if (!userId || kept !== undefined) return;
    let current = true;
    invoke("themes.list")
      .then((themes) => {
        const active = themes.find((theme) => theme.is_active);
        if (current) showCustomTheme(active?.theme_config ?? null);
      })
      .catch((error) => console.warn("[Theme] Could not read the active custom theme:", error));
    return () => { current = false; };
  }, [userId]);
}
