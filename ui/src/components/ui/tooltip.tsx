// A tooltip shown while the pointer is over its trigger or the trigger has the keyboard focus; Escape
// hides it. The text is always in the page (hidden when not shown) and describes the trigger
// through aria-describedby, so screen readers read it with the trigger.
import { useId, useState, type ReactElement, type ReactNode } from "react";

export interface TooltipProps {
  content: ReactNode;
  side?: "bottom" | "left";
  children: (describedBy: { "aria-describedby": string }) => ReactElement;
}

export function Tooltip({ content, side = "bottom", children }: TooltipProps) {
  const [shown, setShown] = useState(false);
  const id = useId();
  return (
    <span className="relative inline-flex"
      onPointerEnter={() => setShown(true)} onPointerLeave={() => setShown(false)}
      onFocus={(event) => setShown(event.target.matches(":focus-visible"))} onBlur={() => setShown(false)}
      onKeyDown={(event) => {
        if (event.key === "Escape") setShown(false);
      }}>
      {children({ "aria-describedby": id })}
      <span role="tooltip" id={id} hidden={!shown}
        className={
          "pointer-events-none absolute z-50 w-64 rounded-md bg-slate-900 px-3 py-2 text-xs text-white shadow-lg " +
          "dark:bg-slate-100 dark:text-slate-900 " +
          (side === "bottom" ? "top-full left-1/2 mt-2 -translate-x-1/2" : "top-1/2 right-full mr-2 -translate-y-1/2")
        }>
        {content}
      </span>
    </span>
  );
}
