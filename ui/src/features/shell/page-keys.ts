// Single-key shortcuts of one page, the keys its section of the shortcuts dialog lists: a key
// pressed outside text fields, without the command, control or alt key, while no dialog is open
// and no "g" sequence is running, runs its action. `pageKeyOf` names a key event the way the
// action tables do ("t", "ArrowLeft", "Space").
import { useEffect, useRef } from "react";
import { isTypingTarget } from "./key-rules";

export type PageKeyActions = Partial<Record<string, () => void>>;

export function pageKeyOf(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey">): string | null {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key === " ") return "Space";
  return event.key.length === 1 ? event.key.toLowerCase() : event.key;
}

function dialogIsOpen(): boolean {
  return document.querySelector("[role='dialog'][aria-modal='true'], [role='alertdialog']") !== null;
}

export function usePageKeys(actions: PageKeyActions): void {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // The workspace's own layer (palette, "g" sequences) runs first and marks what it took.
      if (event.defaultPrevented || event.repeat || isTypingTarget(event.target) || dialogIsOpen()) return;
      const key = pageKeyOf(event);
      const action = key ? latest.current[key] : undefined;
      if (!action) return;
      // Space on a focused button is that button's own click.
      if (key === "Space" && (event.target as Element | null)?.closest?.("button, a, [role='button']")) return;
      event.preventDefault();
      action();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
