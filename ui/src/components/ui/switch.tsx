// An on/off switch: a button with role "switch" whose accessible name is its label and whose
// description is tied with aria-describedby. A disabled switch keeps its state visible.
import { useId } from "react";

export interface SwitchProps {
  label: string;
  description?: string;
  checked: boolean;
  disabled?: boolean;
  onChange?: (checked: boolean) => void;
}

export function Switch({ label, description, checked, disabled = false, onChange }: SwitchProps) {
  const id = useId();
  return (
    <div className="flex items-start justify-between gap-4">
      <div>
        <label htmlFor={id} className="text-sm font-medium text-slate-900 dark:text-slate-100">
          {label}
        </label>
        {description && (
          <p id={id + "-description"} className="text-xs text-slate-600 dark:text-slate-400">
            {description}
          </p>
        )}
      </div>
      <button
        id={id}
        type="button"
        role="switch"
        aria-checked={checked}
        aria-describedby={description ? id + "-description" : undefined}
        disabled={disabled}
        onClick={() => onChange?.(!checked)}
        className={
          "relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors " +
          "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
          "disabled:cursor-not-allowed disabled:opacity-60 " +
          (checked ? "bg-slate-900 dark:bg-slate-100" : "bg-slate-300 dark:bg-slate-600")
        }
      >
        <span
          aria-hidden
          className={
            "inline-block h-5 w-5 rounded-full bg-white shadow transition-transform dark:bg-slate-900 " +
            (checked ? "translate-x-5" : "translate-x-0.5")
          }
        />
      </button>
    </div>
  );
}
