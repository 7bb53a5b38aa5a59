// Opens and closes a native <dialog> as a modal with the `open` flag, for the dialogs and
// side panels built on it: showModal() makes the rest of the page inert and returns the focus
// to the opener on close.
import { useEffect, useRef, type RefObject } from "react";

export function useModal(open: boolean): RefObject<HTMLDialogElement | null> {
  const ref = useRef<HTMLDialogElement>(null);
  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    if (open && !dialog.open) dialog.showModal();
    if (!open && dialog.open) dialog.close();
  }, [open]);
  return ref;
}
