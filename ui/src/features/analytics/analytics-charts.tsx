// The analytics page's charts, loaded after the page's first paint (recharts is large): the
// last 30 days' created and completed tasks as lines, and total against completed tasks as bars
// (by priority, and AI-generated against manual). Each fills the box it is put in; axis texts and
// tooltips follow the light or dark theme through the text colour and CSS variables.
import type { ReactElement } from "react";
import { Bar, BarChart, CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { DailyStat } from "./analytics-service";

const createdColor = "#3b82f6";
const completedColor = "#8b5cf6";

// Legends and tooltips list the series in their order (created or total first), not alphabetically.
const completedLast = (item: { dataKey?: unknown }) => (item.dataKey === "completed" ? 1 : 0);
const axisTick = { fill: "currentColor", fontSize: 12 };
const tooltipLook = {
  itemSorter: completedLast,
  contentStyle: {
    backgroundColor: "var(--analytics-surface)", borderColor: "var(--analytics-border)",
    color: "var(--analytics-text)", borderRadius: 6,
  },
  labelStyle: { color: "var(--analytics-text)" },
};

// The chart at the size of its box, with the theme's colours set for its texts and tooltip.
function ChartFrame({ children }: { children: ReactElement }) {
  return (
    <div className={
      "h-full text-slate-600 dark:text-slate-400 " +
      "[--analytics-border:var(--color-slate-200)] [--analytics-surface:white] [--analytics-text:var(--color-slate-900)] " +
      "dark:[--analytics-border:var(--color-slate-700)] dark:[--analytics-surface:var(--color-slate-900)] dark:[--analytics-text:var(--color-slate-100)]"
    }>
      <ResponsiveContainer width="100%" height="100%">{children}</ResponsiveContainer>
    </div>
  );
}

export function ActivityChart({ days }: { days: DailyStat[] }) {
  return (
    <ChartFrame>
      <LineChart data={days}>
        <CartesianGrid stroke="currentColor" strokeOpacity={0.15} />
        <XAxis dataKey="date" tick={axisTick} minTickGap={12} />
        <YAxis allowDecimals={false} tick={axisTick} width={32} />
        <Tooltip {...tooltipLook} />
        <Legend itemSorter={completedLast} />
        <Line type="monotone" dataKey="created" name="Créées" stroke={createdColor} strokeWidth={2} dot={false} isAnimationActive={false} />
        <Line type="monotone" dataKey="completed" name="Complétées" stroke={completedColor} strokeWidth={2} dot={false} isAnimationActive={false} />
      </LineChart>
    </ChartFrame>
  );
}

export interface TotalRow {
  name: string;
  total: number;
  completed: number;
}

// Bars "Total" and "Complétées" for each row, the rows named along the horizontal axis.
export function TotalsChart({ rows }: { rows: TotalRow[] }) {
  return (
    <ChartFrame>
      <BarChart data={rows}>
        <CartesianGrid stroke="currentColor" strokeOpacity={0.15} vertical={false} />
        <XAxis dataKey="name" tick={axisTick} />
        <YAxis allowDecimals={false} tick={axisTick} width={32} />
        <Tooltip {...tooltipLook} cursor={{ fill: "currentColor", fillOpacity: 0.08 }} />
        <Legend itemSorter={completedLast} />
        <Bar dataKey="total" name="Total" fill={createdColor} radius={[4, 4, 0, 0]} isAnimationActive={false} />
        <Bar dataKey="completed" name="Complétées" fill={completedColor} radius={[4, 4, 0, 0]} isAnimationActive={false} />
      </BarChart>
    </ChartFrame>
  );
}
