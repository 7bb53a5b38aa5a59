// AnalyticsDashboard: the analytics page's content. While the figures are computed, three
// placeholder blocks; without them (no signed-in user, or a failure), an error line. Otherwise
// four figure cards, the advice messages when there are some, and three tabs: daily activity,
// figures by priority, AI-generated against manual tasks.
import { lazy, Suspense, type ReactElement } from "react";
import { CalendarCheck, Clock, Flame, Target, type LucideIcon } from "lucide-react";
import { Card } from "../../components/ui/card";
import { Tabs } from "../../components/ui/tabs";
import type { AIUsageStats, AnalyticsReport, PriorityStat, ProductivityMetrics } from "./analytics-service";
import { useAnalyticsReport } from "./use-analytics-report";

const ActivityChart = lazy(() => import("./analytics-charts").then((m) => ({ default: m.ActivityChart })));
const TotalsChart = lazy(() => import("./analytics-charts").then((m) => ({ default: m.TotalsChart })));

const placeholderLook = "animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800";

export function AnalyticsDashboard() {
  const state = useAnalyticsReport();
  if (state.status === "computing") {
    return (
      <div role="status" aria-label="Calcul des analytics" className="flex flex-col gap-4">
        {[0, 1, 2].map((block) => <div key={block} className={"h-32 " + placeholderLook} />)}
      </div>
    );
  }
  if (state.status === "failed") {
    return <p role="alert" className="py-8 text-center text-slate-600 dark:text-slate-400">Erreur lors du chargement des analytics</p>;
  }
  return <ReportView report={state.report} />;
}

function ReportView({ report }: { report: AnalyticsReport }) {
  return (
    <div className="flex flex-col gap-6">
      <MetricCards metrics={report.metrics} />
      {report.insights.length > 0 && <InsightsCard messages={report.insights} />}
      <Tabs label="Vues des analytics" items={[
        { id: "activity", label: "Activité", content: <ActivityTab report={report} /> },
        { id: "priorities", label: "Priorités", content: <PrioritiesTab priorities={report.priorities} /> },
        { id: "ai", label: "IA vs Manuel", content: <AiTab usage={report.aiUsage} /> },
      ]} />
    </div>
  );
}

function MetricCards({ metrics }: { metrics: ProductivityMetrics }) {
  return (
    <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
      <FigureCard icon={Target} title="Taux de Complétion" value={`${metrics.completionRate}%`}
        caption={`${metrics.completedTasks}/${metrics.totalTasks} tâches`} />
      <FigureCard icon={Clock} title="Temps Moyen" value={`${metrics.averageCompletionTime}h`} caption="Par tâche complétée" />
      <FigureCard icon={Flame} title="Série Actuelle" value={`${metrics.currentStreak} jours`}
        caption={`Record: ${metrics.longestStreak} jours`} />
      <FigureCard icon={CalendarCheck} title="Aujourd'hui" value={String(metrics.tasksCompletedToday)}
        caption={`${metrics.tasksCreatedToday} créées`} />
    </div>
  );
}

interface FigureCardProps {
  icon?: LucideIcon;
  title: string;
  value: string;
  caption: string;
}

// One figure: its title, the value large (beside an icon when given), what it counts below.
function FigureCard({ icon: Icon, title, value, caption }: FigureCardProps) {
  return (
    <Card title={title}>
      <div className="flex items-center justify-between gap-2">
        <p className="text-3xl font-bold text-slate-900 tabular-nums dark:text-slate-100">{value}</p>
        {Icon && <Icon aria-hidden className="h-6 w-6 text-slate-400" />}
      </div>
      <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">{caption}</p>
    </Card>
  );
}

function InsightsCard({ messages }: { messages: string[] }) {
  return (
    <Card title="Insights de Productivité" description="Recommandations basées sur vos données">
      <ul className="flex flex-col gap-2">
        {messages.map((message) => (
          <li key={message} className="rounded-md border border-blue-200 bg-blue-50 px-4 py-3 text-sm text-slate-800 dark:border-blue-900 dark:bg-blue-950/40 dark:text-slate-200">
            {message}
          </li>
        ))}
      </ul>
    </Card>
  );
}

// A card holding a chart 300 px high, drawn once the charts' code is there.
function ChartCard({ title, description, children }: { title: string; description: string; children: ReactElement }) {
  return (
    <Card title={title} description={description}>
      <div className="h-[300px]">
        <Suspense fallback={<div aria-hidden className={"h-full " + placeholderLook} />}>{children}</Suspense>
      </div>
    </Card>
  );
}

function ActivityTab({ report }: { report: AnalyticsReport }) {
  return (
    <ChartCard title="Activité des 30 derniers jours" description="Tâches créées et complétées par jour">
      <ActivityChart days={report.dailyStats} />
    </ChartCard>
  );
}

const capitalized = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

function PrioritiesTab({ priorities }: { priorities: PriorityStat[] }) {
  const rows = priorities.map((stat) => ({ name: stat.priority, total: stat.count, completed: stat.completed }));
  return (
    <div className="flex flex-col gap-4">
      <ChartCard title="Distribution par Priorité" description="Répartition et taux de complétion par priorité">
        <TotalsChart rows={rows} />
      </ChartCard>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-3">
        {priorities.map((stat) => (
          <FigureCard key={stat.priority} title={capitalized(stat.priority)} value={`${stat.completionRate}%`}
            caption={`${stat.completed}/${stat.count} complétées`} />
        ))}
      </div>
    </div>
  );
}

function AiTab({ usage }: { usage: AIUsageStats }) {
  const rows = [
    { name: "IA", total: usage.totalAITasks, completed: usage.aiTasksCompleted },
    { name: "Manuel", total: usage.manualTasks, completed: usage.manualTasksCompleted },
  ];
  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
        <FigureCard title="Tâches Générées par IA" value={`${usage.aiCompletionRate}%`}
          caption={`${usage.aiTasksCompleted}/${usage.totalAITasks} complétées`} />
        <FigureCard title="Tâches Manuelles" value={`${usage.manualCompletionRate}%`}
          caption={`${usage.manualTasksCompleted}/${usage.manualTasks} complétées`} />
      </div>
      <ChartCard title="Comparaison IA vs Manuel" description="Distribution et efficacité des tâches">
        <TotalsChart rows={rows} />
      </ChartCard>
    </div>
  );
}
