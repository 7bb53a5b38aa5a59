// The statistics page's three charts, loaded after the page's first paint (recharts is
// large): sessions and minutes of the last seven days as bars, completed against interrupted
// sessions as a pie, and the minutes of each day as a line. Axis texts and tooltips follow the
// light or dark theme through the surrounding text colour and CSS variables.
import type { ReactElement } from "react";
import {
  Bar, BarChart, CartesianGrid, Line, LineChart, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis,
} from "recharts";
import { Card } from "../../components/ui/card";
import type { PomodoroStatistics } from "../../stores/record-types";
import { completionSlices, dayRows, type Slice } from "./statistics-format";

const chartHeight = 250;
const axisTick = { fill: "currentColor", fontSize: 12 };
const gridLines = { stroke: "currentColor", strokeOpacity: 0.15 };
const tooltipLook = {
  contentStyle: { backgroundColor: "var(--chart-surface)", borderColor: "var(--chart-border)", color: "var(--chart-text)", borderRadius: 6 },
  labelStyle: { color: "var(--chart-text)" },
  cursor: { fill: "currentColor", fillOpacity: 0.08 },
};
const sessionsColor = "#ef4444";
const minutesColor = "#3b82f6";

export function PomodoroCharts({ statistics }: { statistics: PomodoroStatistics }) {
  const rows = dayRows(statistics.days);
  const slices = completionSlices(statistics.completed, statistics.total.sessions);
  return (
    <div className={
      "grid gap-4 text-slate-600 lg:grid-cols-2 dark:text-slate-400 " +
      "[--chart-border:var(--color-slate-200)] [--chart-surface:white] [--chart-text:var(--color-slate-900)] " +
      "dark:[--chart-border:var(--color-slate-700)] dark:[--chart-surface:var(--color-slate-900)] dark:[--chart-text:var(--color-slate-100)]"
    }>
      <ChartCard title="Activité des 7 derniers jours" description="Sessions et minutes par jour">
        <BarChart data={rows}>
          <CartesianGrid {...gridLines} vertical={false} />
          <XAxis dataKey="label" tick={axisTick} />
          <YAxis yAxisId="sessions" allowDecimals={false} tick={axisTick} />
          <YAxis yAxisId="minutes" orientation="right" allowDecimals={false} tick={axisTick} />
          <Tooltip {...tooltipLook} />
          <Bar yAxisId="sessions" dataKey="sessions" name="Sessions" fill={sessionsColor} isAnimationActive={false} radius={[4, 4, 0, 0]} />
          <Bar yAxisId="minutes" dataKey="minutes" name="Minutes" fill={minutesColor} isAnimationActive={false} radius={[4, 4, 0, 0]} />
        </BarChart>
      </ChartCard>
      <ChartCard title="Taux de complétion" description="Sessions complétées vs interrompues"
        emptyText={slices.length === 0 ? "Aucune session pour l'instant." : undefined}>
        <PieChart>
          <Pie data={slices} dataKey="value" nameKey="name" outerRadius={80} isAnimationActive={false}
            stroke={slices.length > 1 ? "var(--chart-surface)" : "none"}
            label={({ payload }) => `${(payload as Slice).name} ${(payload as Slice).share}%`} />
          <Tooltip {...tooltipLook} />
        </PieChart>
      </ChartCard>
      <ChartCard title="Tendance des minutes de travail" description="Minutes de travail par jour" className="lg:col-span-2">
        <LineChart data={rows}>
          <CartesianGrid {...gridLines} vertical={false} />
          <XAxis dataKey="label" tick={axisTick} padding={{ left: 16, right: 16 }} />
          <YAxis allowDecimals={false} tick={axisTick} />
          <Tooltip {...tooltipLook} cursor={{ stroke: "currentColor", strokeOpacity: 0.3 }} />
          <Line type="monotone" dataKey="minutes" name="Minutes" stroke={minutesColor} strokeWidth={2} dot={{ r: 3 }} isAnimationActive={false} />
        </LineChart>
      </ChartCard>
    </div>
  );
}

interface ChartCardProps {
  title: string;
  description: string;
  emptyText?: string;       // shown instead of the chart when given
  className?: string;
  children: ReactElement;
}

function ChartCard({ title, description, emptyText, className = "", children }: ChartCardProps) {
  return (
    <Card title={title} description={description} className={className}>
      <div style={{ height: chartHeight }}>
        {emptyText
          ? <p className="flex h-full items-center justify-center text-sm">{emptyText}</p>
          : <ResponsiveContainer width="100%" height="100%">{children}</ResponsiveContainer>}
      </div>
    </Card>
  );
}
