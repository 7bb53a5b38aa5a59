// Holds dialogs and side panels opened from inside another one. React hands a dialog's cancel
// (Escape) on to the dialogs around it in the component tree, which would close those too; this
// wrapper stops it here. It draws no box of its own. (Typed loosely: React knows the event but
// declares it on dialog elements only.)
import type { HTMLAttributes, ReactNode, SyntheticEvent } from "react";

const stopCancel = { onCancel: (event: SyntheticEvent) => event.stopPropagation() } as HTMLAttributes<HTMLDivElement>;

export function NestedModals({ children }: { children: ReactNode }) {
  return <div className="contents" {...stopCancel}>{children}</div>;
}
