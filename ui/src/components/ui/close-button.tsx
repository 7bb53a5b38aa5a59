// The "Fermer" button of banners and panels: an X icon whose accessible name is "Fermer".
// Placement comes from the caller's className.
import { X } from "lucide-react";

export function CloseButton({ onClick, className = "" }: { onClick: () => void; className?: string }) {
  return (
    <button type="button" aria-label="Fermer" title="Fermer" onClick={onClick}
      className={
        "rounded-md p-1 text-slate-500 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 " +
        "focus-visible:outline-blue-600 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100 " + className
      }>
      <X aria-hidden className="h-5 w-5" />
    </button>
  );
}
