// The frame of a recharts chart: it fills the box it is put in (give it a height) and sets the
// light or dark theme's colours as CSS variables, which the shared tooltip look and axis ticks
// read through `currentColor` and var(--chart-*). Import it only from a lazily loaded chart
// module (recharts is large).
import type { ReactElement } from "react";
import { ResponsiveContainer } from "recharts";

export const kChartAxisTick = { fill: "currentColor", fontSize: 12 };

export const kChartTooltipLook = {
  contentStyle: { backgroundColor: "var(--chart-surface)", borderColor: "var(--chart-border)", color: "var(--chart-text)", borderRadius: 6 },
  labelStyle: { color: "var(--chart-text)" },
  cursor: { fill: "currentColor", fillOpacity: 0.08 },
};

export function ChartFrame({ className = "", children }: { className?: string; children: ReactElement }) {
  return (
    <div className={
      "text-slate-600 dark:text-slate-400 " +
      "[--chart-border:var(--color-slate-200)] [--chart-surface:white] [--chart-text:var(--color-slate-900)] " +
      "dark:[--chart-border:var(--color-slate-700)] dark:[--chart-surface:var(--color-slate-900)] dark:[--chart-text:var(--color-slate-100)] " +
      className
    }>
      <ResponsiveContainer width="100%" height="100%">{children}</ResponsiveContainer>
    </div>
  );
}
