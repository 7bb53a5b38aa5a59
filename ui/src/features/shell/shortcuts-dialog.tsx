// The "Keyboard Shortcuts" dialog (command key + Shift + ?, or from the palette): the reference
// list of key combinations by section. Escape closes it.
import { Dialog } from "../../components/ui/dialog";
import { shortcutSections } from "./shortcut-sections";
import { isMacPlatform } from "./use-keyboard-layer";
import { useShellStore } from "./use-shell-store";

export function Kbd({ children }: { children: string }) {
  return (
    <kbd className="rounded border border-slate-300 bg-slate-100 px-1.5 py-0.5 font-mono text-xs text-slate-700 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200">
      {children}
    </kbd>
  );
}

export function ShortcutsDialog() {
  const open = useShellStore((state) => state.shortcutsOpen);
  const setOpen = useShellStore((state) => state.setShortcutsOpen);
  const sections = shortcutSections(isMacPlatform());
  return (
    <Dialog open={open} onClose={() => setOpen(false)} wide
      title="Keyboard Shortcuts" description="Master these shortcuts to boost your productivity">
      <div className="grid gap-6 sm:grid-cols-2">
        {sections.map((section) => (
          <section key={section.title} aria-label={section.title}>
            <h3 className="mb-2 text-sm font-semibold text-slate-900 dark:text-slate-100">{section.title}</h3>
            <ul className="flex flex-col gap-1.5">
              {section.rows.map((row) => (
                <li key={row.keys.join("+") + row.description} className="flex items-center justify-between gap-3 text-sm">
                  <span className="text-slate-600 dark:text-slate-300">{row.description}</span>
                  <span className="flex shrink-0 items-center gap-1">
                    {row.keys.map((key, i) => <Kbd key={i}>{key}</Kbd>)}
                  </span>
                </li>
              ))}
            </ul>
          </section>
        ))}
      </div>
      <p className="mt-4 border-t border-slate-200 pt-3 text-center text-xs text-slate-500 dark:border-slate-700">
        Press <Kbd>Escape</Kbd> to close this dialog
      </p>
    </Dialog>
  );
}
