// The workspace's keyboard layer: command key + K toggles the command palette, + Shift + ?
// the shortcuts dialog, + Shift + L the light/dark theme; Escape closes both; outside text
// fields "g" then a page's letter goes to that page. Installed by the workspace frame.
import { useEffect, useRef } from "react";
import { useNavigate } from "react-router";
import { toggleTheme, useTheme } from "../theme/use-theme";
import { routeForGKey } from "./commands";
import { GPrefix, globalCombination, isTypingTarget, kPrefixTimeoutMs } from "./key-rules";
import { useShellStore } from "./use-shell-store";

export function isMacPlatform(): boolean {
  return typeof navigator !== "undefined" && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);
}

export function useKeyboardLayer(): void {
  const navigate = useNavigate();
  const themeState = useTheme();
  // The listener stays installed across theme changes (a pending "g" must survive them).
  const themeRef = useRef(themeState);
  useEffect(() => {
    themeRef.current = themeState;
  }, [themeState]);

  useEffect(() => {
    const isMac = isMacPlatform();
    const prefix = new GPrefix((key) => routeForGKey(key));
    let hintTimer: ReturnType<typeof setTimeout> | undefined;
    const shell = useShellStore.getState;
    const hideHint = () => {
      clearTimeout(hintTimer);
      shell().setGHintShown(false);
    };

    const onKeyDown = (event: KeyboardEvent) => {
      const combination = globalCombination(event, isMac);
      if (combination === "palette") {
        event.preventDefault();
        shell().setPaletteOpen(!shell().paletteOpen);
      } else if (combination === "shortcuts") {
        event.preventDefault();
        shell().setShortcutsOpen(!shell().shortcutsOpen);
      } else if (combination === "theme") {
        event.preventDefault();
        themeRef.current.setTheme(toggleTheme(themeRef.current.theme));
      } else if (combination === "escape") {
        shell().setPaletteOpen(false);
        shell().setShortcutsOpen(false);
      }
      if (combination || event.defaultPrevented || isTypingTarget(event.target)) return;
      const outcome = prefix.press(event, isMac, Date.now());
      if (outcome.kind === "prefix") {
        shell().setGHintShown(true);
        clearTimeout(hintTimer);
        hintTimer = setTimeout(hideHint, kPrefixTimeoutMs);
      } else if (outcome.kind !== "none") {
        hideHint();
        if (outcome.kind === "navigate") {
          event.preventDefault();
          void navigate(outcome.route);
        }
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      hideHint();
    };
  }, [navigate]);
}
