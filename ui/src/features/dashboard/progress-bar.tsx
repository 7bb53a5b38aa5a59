// The dashboard's thin bars (card figures, checklist and tour progress): a track with a filled
// part of `percent` of its width, in the colour given.
export interface ProgressBarProps {
  label: string;
  percent: number;
  fillClassName?: string;
  className?: string;
}

export function ProgressBar({ label, percent, fillClassName = "bg-blue-600", className = "" }: ProgressBarProps) {
  const width = Math.max(0, Math.min(percent, 100));
  return (
    <div role="progressbar" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(width)}
      className={"h-2 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700 " + className}>
      <div className={"h-full rounded-full transition-[width] " + fillClassName} style={{ width: width + "%" }} />
    </div>
  );
}
