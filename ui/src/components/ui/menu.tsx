// A drop-down opened by a button: either a menu of commands (role "menu", items moved through
// with the arrow keys, Home and End) or a panel of controls (a labelled non-modal dialog whose
// controls the arrow keys also move through). Escape closes it and gives the focus back to its
// button; a click elsewhere or a chosen item closes it too.
import {
  createContext, useCallback, useContext, useEffect, useId, useRef, useState,
  type KeyboardEvent, type ReactNode,
} from "react";
import { Link } from "react-router";

type MenuKind = "menu" | "panel";

interface MenuContextValue {
  close: (returnFocus: boolean) => void;
}

const MenuContext = createContext<MenuContextValue | null>(null);

export interface MenuProps {
  label: string;                // accessible name of the menu or panel
  button: ReactNode;            // what the opening button shows
  buttonLabel?: string;         // its accessible name when it shows only an icon
  buttonTitle?: string;
  buttonClassName?: string;
  buttonDisabled?: boolean;
  kind?: MenuKind;
  align?: "start" | "end";
  className?: string;
  children: ReactNode;
}

const focusRing = "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600";
const itemSelector: Record<MenuKind, string> = {
  menu: "[role='menuitem']:not([aria-disabled='true'])",
  panel: "a[href], button:not([disabled]), input:not([disabled]), [tabindex]:not([tabindex='-1'])",
};

export function Menu({
  label, button, buttonLabel, buttonTitle, buttonClassName = "", buttonDisabled = false,
  kind = "menu", align = "start", className = "", children,
}: MenuProps) {
  const [open, setOpen] = useState(false);
  const [focusLast, setFocusLast] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const popupRef = useRef<HTMLDivElement>(null);
  const popupId = useId();

  const items = useCallback(
    () => Array.from(popupRef.current?.querySelectorAll<HTMLElement>(itemSelector[kind]) ?? []),
    [kind],
  );
  const close = useCallback((returnFocus: boolean) => {
    setOpen(false);
    if (returnFocus) buttonRef.current?.focus();
  }, []);

  useEffect(() => {
    if (!open) return;
    const list = items();
    (focusLast ? list[list.length - 1] : list[0])?.focus();
    const onPointerDown = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [open, focusLast, items]);

  const openWith = (last: boolean) => {
    setFocusLast(last);
    setOpen(true);
  };

  const onButtonKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      openWith(event.key === "ArrowUp");
    }
  };

  const onPopupKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close(true);
      return;
    }
    if (event.key === "Tab" && kind === "menu") {
      close(false);
      return;
    }
    const list = items();
    const index = list.indexOf(document.activeElement as HTMLElement);
    const target = nextIndex(event.key, index, list.length);
    if (target === null) return;
    event.preventDefault();
    list[target]?.focus();
  };

  return (
    <div ref={rootRef} className="relative"
      onBlur={(event) => {
        if (kind === "panel" && open && event.relatedTarget && !rootRef.current?.contains(event.relatedTarget)) setOpen(false);
      }}>
      <button ref={buttonRef} type="button" disabled={buttonDisabled}
        aria-haspopup={kind === "menu" ? "menu" : "dialog"} aria-expanded={open} aria-controls={open ? popupId : undefined}
        aria-label={buttonLabel} title={buttonTitle}
        onClick={() => (open ? setOpen(false) : openWith(false))} onKeyDown={onButtonKeyDown}
        className={"inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-sm font-medium " + focusRing + " " + buttonClassName}>
        {button}
      </button>
      {open && (
        <MenuContext.Provider value={{ close }}>
          <div ref={popupRef} id={popupId} role={kind === "menu" ? "menu" : "dialog"} aria-label={label}
            onKeyDown={onPopupKeyDown}
            className={
              "absolute top-full z-50 mt-1 min-w-48 rounded-md border border-slate-200 bg-white p-1 shadow-lg " +
              "dark:border-slate-700 dark:bg-slate-900 " + (align === "end" ? "right-0 " : "left-0 ") + className
            }>
            {children}
          </div>
        </MenuContext.Provider>
      )}
    </div>
  );
}

// Where the arrow keys, Home and End move the focus among `count` items; null for other keys.
export function nextIndex(key: string, index: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case "ArrowDown": return index < 0 ? 0 : (index + 1) % count;
    case "ArrowUp": return index < 0 ? count - 1 : (index - 1 + count) % count;
    case "Home": return 0;
    case "End": return count - 1;
    default: return null;
  }
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <div role="presentation" className="px-2 py-1.5 text-xs font-semibold text-slate-500 dark:text-slate-400">{children}</div>;
}

export function MenuSeparator() {
  return <div role="separator" className="my-1 h-px bg-slate-200 dark:bg-slate-700" />;
}

export interface MenuItemProps {
  to?: string;                   // a link to a page of the application
  onSelect?: () => void;
  current?: boolean;             // the entry of the page shown
  tone?: "default" | "danger";
  children: ReactNode;
}

const itemTones = {
  default: "text-slate-700 hover:bg-slate-100 focus:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800 dark:focus:bg-slate-800",
  danger: "text-red-600 hover:bg-red-50 focus:bg-red-50 dark:text-red-400 dark:hover:bg-red-950 dark:focus:bg-red-950",
};

export function MenuItem({ to, onSelect, current = false, tone = "default", children }: MenuItemProps) {
  const menu = useContext(MenuContext);
  const className =
    "flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm " + focusRing + " " +
    (current ? "bg-blue-50 font-semibold text-blue-700 dark:bg-blue-950 dark:text-blue-300" : itemTones[tone]);
  const choose = () => {
    onSelect?.();
    menu?.close(!to);
  };
  if (to) {
    return (
      <Link role="menuitem" tabIndex={-1} to={to} aria-current={current ? "page" : undefined} className={className} onClick={choose}>
        {children}
      </Link>
    );
  }
  return <button role="menuitem" tabIndex={-1} type="button" className={className} onClick={choose}>{children}</button>;
}
