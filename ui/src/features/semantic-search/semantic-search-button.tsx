// The header's button that opens the semantic search dialog (whose open flag is the shell's).
import { Search } from "lucide-react";
import { useShellStore } from "../shell/use-shell-store";

export function SemanticSearchButton({ title }: { title: string }) {
  const open = useShellStore((state) => state.setSemanticSearchOpen);
  return (
    <button type="button" title={title} aria-label={title} onClick={() => open(true)}
      className={
        "inline-flex h-9 w-9 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 focus-visible:outline-2 " +
        "focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-200 dark:hover:bg-slate-800"
      }>
      <Search aria-hidden className="h-5 w-5" />
    </button>
  );
}
