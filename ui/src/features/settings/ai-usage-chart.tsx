// The usage section's chart, loaded after the page's first paint (recharts is large): one
// stacked bar per day of the last 30, the answers that spent a credit under those taken from the
// cache, in the theme's colours.
import { Bar, BarChart, CartesianGrid, Legend, Tooltip, XAxis, YAxis } from "recharts";
import { ChartFrame, kChartAxisTick, kChartTooltipLook } from "../../components/ui/chart-frame";
import type { UsageDay } from "./ai-usage-days";

const creditsColor = "#3b82f6";
const cacheColor = "#10b981";

export function AiUsageChart({ days }: { days: UsageDay[] }) {
  return (
    <ChartFrame className="h-60">
      <BarChart data={days}>
        <CartesianGrid stroke="currentColor" strokeOpacity={0.15} vertical={false} />
        <XAxis dataKey="label" tick={kChartAxisTick} minTickGap={16} />
        <YAxis allowDecimals={false} tick={kChartAxisTick} width={32} />
        <Tooltip {...kChartTooltipLook} />
        <Legend />
        <Bar dataKey="credits" name="Crédits" stackId="calls" fill={creditsColor} isAnimationActive={false} />
        <Bar dataKey="cacheHits" name="Depuis le cache" stackId="calls" fill={cacheColor} isAnimationActive={false} />
      </BarChart>
    </ChartFrame>
  );
}
