// A ring filled clockwise from the top by `share` (0–1) in `color`, over a faint track of the
// same colour (so the colour shows even when nothing is filled), with optional content in its
// centre. Drawing only: the figures it shows are given in words by its caller.
import type { ReactNode } from "react";

export interface ProgressRingProps {
  share: number;
  color: string;
  size: number;
  strokeWidth: number;
  children?: ReactNode;
}

export function ProgressRing({ share, color, size, strokeWidth, children }: ProgressRingProps) {
  const filled = Math.min(1, Math.max(0, share));
  const radius = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * radius;
  return (
    <div className="relative inline-flex shrink-0 items-center justify-center" style={{ width: size, height: size }}>
      <svg aria-hidden width={size} height={size} className="-rotate-90">
        <circle cx={size / 2} cy={size / 2} r={radius} fill="none" strokeWidth={strokeWidth} stroke={color} strokeOpacity={0.25} />
        <circle data-ring-arc cx={size / 2} cy={size / 2} r={radius} fill="none" strokeWidth={strokeWidth}
          stroke={color} strokeLinecap={filled > 0 ? "round" : "butt"} strokeDasharray={circumference}
          strokeDashoffset={circumference * (1 - filled)}
          className="transition-[stroke-dashoffset] duration-300" />
      </svg>
      {children && <div className="absolute inset-0 flex flex-col items-center justify-center">{children}</div>}
    </div>
  );
}
