// The app's buttons: one look per variant. Icon-only buttons must be given a `title` (their
// accessible name when they hold no text).
import type { ButtonHTMLAttributes } from "react";

type Variant = "primary" | "secondary" | "ghost" | "ghostDanger" | "danger";

const variants: Record<Variant, string> = {
  primary: "bg-slate-900 text-white hover:bg-slate-700 disabled:bg-slate-400 " +
    "dark:bg-slate-100 dark:text-slate-900 dark:hover:bg-slate-300 dark:disabled:bg-slate-600",
  secondary: "border border-slate-300 bg-white text-slate-900 hover:bg-slate-100 disabled:text-slate-400 " +
    "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:hover:bg-slate-800",
  ghost: "text-slate-700 hover:bg-slate-100 disabled:text-slate-400 dark:text-slate-300 dark:hover:bg-slate-800",
  // A quiet button for a destructive action (delete, discard): red text, no background.
  ghostDanger: "text-red-600 hover:bg-red-50 disabled:text-red-300 dark:text-red-400 dark:hover:bg-red-950",
  danger: "bg-red-600 text-white hover:bg-red-500 disabled:bg-red-300",
};

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: Variant;
}

export function Button({ variant = "primary", className = "", type = "button", ...rest }: ButtonProps) {
  return (
    <button
      type={type}
      className={
        "inline-flex items-center justify-center gap-2 rounded-md px-3 py-2 text-sm font-medium " +
        "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
        "disabled:cursor-not-allowed " + variants[variant] + " " + className
      }
      {...rest}
    />
  );
}
