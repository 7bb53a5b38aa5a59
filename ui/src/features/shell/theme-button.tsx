// The theme button ("Toggle theme"): "dark" goes to "light", anything else (also "system") to
// "dark". Disabled until the frame is drawn, when the shown mode is known.
import { Moon, Sun } from "lucide-react";
import { toggleTheme, useTheme } from "../theme/use-theme";

export function ThemeButton({ drawn }: { drawn: boolean }) {
  const { theme, resolvedTheme, setTheme } = useTheme();
  const Icon = resolvedTheme === "dark" ? Sun : Moon;
  return (
    <button type="button" aria-label="Toggle theme" title="Toggle theme" disabled={!drawn}
      onClick={() => setTheme(toggleTheme(theme))}
      className={
        "inline-flex h-8 w-8 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 disabled:opacity-50 " +
        "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-200 dark:hover:bg-slate-800"
      }>
      <Icon aria-hidden className="h-4 w-4" />
    </button>
  );
}
