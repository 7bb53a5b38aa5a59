// A side panel over the page on the native <dialog> element: modal (the page behind is inert
// and focus stays inside), closed by Escape, its close button or a click on the backdrop; the
// focus goes back to what opened it. The title is its accessible name.
import { useId, type ReactNode } from "react";
import { CloseButton } from "./close-button";
import { useModal } from "./use-modal";

export interface SheetProps {
  open: boolean;
  title: string;
  onClose: () => void;
  side?: "left" | "right";
  children: ReactNode;
}

export function Sheet({ open, title, onClose, side = "right", children }: SheetProps) {
  const ref = useModal(open);
  const titleId = useId();

  return (
    <dialog ref={ref} aria-labelledby={titleId}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
      onClick={(event) => {
        if (event.target === ref.current) onClose();
      }}
      className={
        "fixed inset-y-0 m-0 h-full max-h-none w-80 max-w-[85vw] overflow-y-auto bg-white p-0 text-slate-900 shadow-xl " +
        "backdrop:bg-black/40 dark:bg-slate-900 dark:text-slate-100 " + (side === "right" ? "right-0 left-auto" : "left-0")
      }>
      {open && (
        <div className="flex min-h-full flex-col gap-4 p-4">
          <div className="flex items-center justify-between">
            <h2 id={titleId} className="text-lg font-semibold">{title}</h2>
            <CloseButton onClick={onClose} />
          </div>
          {children}
        </div>
      )}
    </dialog>
  );
}
