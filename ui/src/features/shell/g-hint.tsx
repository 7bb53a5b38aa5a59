// The corner hint shown while a "g" waits for a page's letter: "Press key: G + [D/N/S]".
import { Kbd } from "./shortcuts-dialog";
import { gKeyHint } from "./commands";
import { useShellStore } from "./use-shell-store";

export function GHint() {
  const shown = useShellStore((state) => state.gHintShown);
  if (!shown) return null;
  return (
    <div role="status" className="fixed right-4 bottom-4 z-50 flex items-center gap-2 rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm shadow-lg dark:border-slate-700 dark:bg-slate-900">
      <span className="text-slate-600 dark:text-slate-300">Press key:</span>
      <Kbd>G</Kbd>
      <span className="text-slate-600 dark:text-slate-300">{"+ [" + gKeyHint() + "]"}</span>
    </div>
  );
}
