// A small panel opened by a button of its own, for the date picker's calendar: a labelled
// non-modal dialog below the button (above it when the window has no room below), placed in
// the window so that a scrolling dialog around it does not cut it. The caller holds the open flag. Escape closes it (without
// closing a dialog around it); a click outside or the focus leaving closes it too. When it
// closes with the focus inside, the focus goes back to the button.
import { useEffect, useId, useLayoutEffect, useRef, type ReactNode, type RefObject } from "react";

export interface PopoverProps {
  label: string;                 // accessible name of the panel
  open: boolean;
  onOpenChange: (open: boolean) => void;
  trigger: (props: PopoverTriggerProps) => ReactNode;
  children: ReactNode;
}

export interface PopoverTriggerProps {
  ref: RefObject<HTMLButtonElement | null>;
  "aria-haspopup": "dialog";
  "aria-expanded": boolean;
  "aria-controls"?: string;
  onClick: () => void;
}

export function Popover({ label, open, onOpenChange, trigger, children }: PopoverProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const wasOpen = useRef(false);
  const panelId = useId();

  useLayoutEffect(() => {
    if (!open) return;
    const place = () => {
      if (buttonRef.current && panelRef.current) placeBelow(buttonRef.current, panelRef.current);
    };
    place();
    window.addEventListener("resize", place);
    window.addEventListener("scroll", place, true);
    return () => {
      window.removeEventListener("resize", place);
      window.removeEventListener("scroll", place, true);
    };
  }, [open]);

  useEffect(() => {
    const focusLost = !document.activeElement || document.activeElement === document.body;
    if (wasOpen.current && !open && focusLost) buttonRef.current?.focus();
    wasOpen.current = open;
    if (!open) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) onOpenChange(false);
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [open, onOpenChange]);

  return (
    <div ref={rootRef} className="relative"
      onBlur={(event) => {
        if (open && event.relatedTarget && !rootRef.current?.contains(event.relatedTarget)) onOpenChange(false);
      }}>
      {trigger({
        ref: buttonRef,
        "aria-haspopup": "dialog",
        "aria-expanded": open,
        "aria-controls": open ? panelId : undefined,
        onClick: () => onOpenChange(!open),
      })}
      {open && (
        <div ref={panelRef} id={panelId} role="dialog" aria-label={label}
          onKeyDown={(event) => {
            if (event.key !== "Escape") return;
            event.preventDefault();
            event.stopPropagation();
            onOpenChange(false);
          }}
          className="fixed z-50 rounded-md border border-slate-200 bg-white p-3 shadow-lg dark:border-slate-700 dark:bg-slate-900">
          {children}
        </div>
      )}
    </div>
  );
}

const kGap = 4;

// Puts the panel under the button, or over it when only there it fits in the window, and keeps
// it inside the window's width.
function placeBelow(button: HTMLElement, panel: HTMLElement) {
  const anchor = button.getBoundingClientRect();
  const { width, height } = panel.getBoundingClientRect();
  const fitsBelow = anchor.bottom + kGap + height <= window.innerHeight;
  const fitsAbove = anchor.top - kGap - height >= 0;
  const top = !fitsBelow && fitsAbove ? anchor.top - kGap - height : anchor.bottom + kGap;
  panel.style.top = top + "px";
  panel.style.left = Math.max(kGap, Math.min(anchor.left, window.innerWidth - width - kGap)) + "px";
}
