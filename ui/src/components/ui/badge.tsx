// A small rounded label beside a title or in a table: a count, a state, a warning.
import type { ReactNode } from "react";

export type BadgeTone = "neutral" | "red" | "yellow" | "green" | "blue";

const tones: Record<BadgeTone, string> = {
  neutral: "bg-slate-100 text-slate-700 dark:bg-slate-800 dark:text-slate-300",
  red: "bg-red-100 text-red-800 dark:bg-red-950 dark:text-red-300",
  yellow: "bg-amber-100 text-amber-800 dark:bg-amber-950 dark:text-amber-300",
  green: "bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300",
  blue: "bg-blue-100 text-blue-800 dark:bg-blue-950 dark:text-blue-300",
};

export function Badge({ tone = "neutral", children, title }: { tone?: BadgeTone; children: ReactNode; title?: string }) {
  return (
    <span title={title} className={"inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap " + tones[tone]}>
      {children}
    </span>
  );
}
