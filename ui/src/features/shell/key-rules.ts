// The keyboard layer's rules, without the DOM: which global combination a key press is, and
// the "g" prefix (g, then a page's letter within one second). The command key is Ctrl, or ⌘ on
// a Mac. Fed by the keyboard layer on the page's event loop.

export const kPrefixTimeoutMs = 1000;

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export type GlobalCombination = "palette" | "shortcuts" | "theme" | "escape";

const modifierKeys = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock", "OS", "Fn"]);

export function hasCommandKey(press: KeyPress, isMac: boolean): boolean {
  return isMac ? press.metaKey : press.ctrlKey;
}

// The combinations that act anywhere, even while typing in a field; null for any other key.
export function globalCombination(press: KeyPress, isMac: boolean): GlobalCombination | null {
  if (press.key === "Escape") return "escape";
  if (!hasCommandKey(press, isMac)) return null;
  const key = press.key.toLowerCase();
  if (press.shiftKey && (key === "?" || key === "/")) return "shortcuts";
  if (press.shiftKey && key === "l") return "theme";
  if (!press.shiftKey && key === "k") return "palette";
  return null;
}

export type PrefixOutcome =
  | { kind: "navigate"; route: string }
  | { kind: "prefix" }     // "g" pressed: wait for the page's letter
  | { kind: "cleared" }    // a pending prefix ended by a key that leads nowhere
  | { kind: "none" };

// The "g" prefix: pending for `timeoutMs` after a "g"; the next key (either case) goes to its
// page, any other key only ends the prefix. Modifier keys alone (Shift for a capital) neither
// end nor start it.
export class GPrefix {
  private since: number | null = null;

  constructor(
    private readonly routeFor: (key: string) => string | undefined,
    private readonly timeoutMs = kPrefixTimeoutMs,
  ) {}

  isPending(now: number): boolean {
    return this.since !== null && now - this.since <= this.timeoutMs;
  }

  press(press: KeyPress, isMac: boolean, now: number): PrefixOutcome {
    if (modifierKeys.has(press.key)) return { kind: "none" };
    if (this.isPending(now)) {
      this.since = null;
      const route = hasCommandKey(press, isMac) ? undefined : this.routeFor(press.key);
      return route ? { kind: "navigate", route } : { kind: "cleared" };
    }
    this.since = null;
    if (press.key.toLowerCase() === "g" && !hasCommandKey(press, isMac) && !press.altKey) {
      this.since = now;
      return { kind: "prefix" };
    }
    return { kind: "none" };
  }

  clear(): void {
    this.since = null;
  }
}

// True when the key press was typed into a text field, a text area or editable content.
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).closest !== "function") return false;
  const element = target as HTMLElement;
  if (element.isContentEditable) return true;
  if (element.closest("textarea, select, [contenteditable]:not([contenteditable='false'])")) return true;
  const input = element.closest("input");
  return input !== null && !nonTextInputs.has(input.type);
}

const nonTextInputs = new Set(["button", "checkbox", "radio", "range", "color", "file", "submit", "reset", "image"]);
