// "/pomodoro": the work-session statistics (today, this week, in total, completion rate), the
// charts of the last seven days, the recent sessions and each task's planned against focused
// time. While the timer is idle, "Pause courte" and "Pause longue" start a break from here.
import { lazy, Suspense } from "react";
import { CalendarDays, CircleCheck, Coffee, Sun, Timer, type LucideIcon } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import type { PomodoroStatistics } from "../../stores/record-types";
import { usePageKeys } from "../shell/page-keys";
import { PlannedVsActual } from "./planned-vs-actual";
import { RecentSessions } from "./recent-sessions";
import { usePomodoroStatistics } from "./use-pomodoro-statistics";
import { usePomodoroStore } from "./use-pomodoro-store";

const PomodoroCharts = lazy(() => import("./pomodoro-charts").then((m) => ({ default: m.PomodoroCharts })));

// Space starts a work period or pauses and resumes the running one, R stops (resets) the timer,
// S skips to what follows the current period.
function useTimerKeys() {
  usePageKeys({
    Space: () => {
      const timer = usePomodoroStore.getState();
      if (timer.status === "idle") timer.startWork();
      else if (timer.status === "paused") timer.resume();
      else timer.pause();
    },
    r: () => void usePomodoroStore.getState().stop(),
    s: () => usePomodoroStore.getState().skip(),
  });
}

export function PomodoroPage() {
  const { statistics, error, reload } = usePomodoroStatistics();
  useTimerKeys();
  return (
    <div className="flex flex-col gap-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Statistiques Pomodoro</h1>
          <p className="text-slate-600 dark:text-slate-400">Suivez votre productivité et vos sessions de travail</p>
        </div>
        <BreakButtons />
      </div>
      {statistics ? (
        <StatisticsView statistics={statistics} />
      ) : error ? (
        <div className="py-8 text-center">
          <p role="alert" className="text-slate-600 dark:text-slate-400">Impossible de charger les statistiques : {error}</p>
          <Button variant="secondary" className="mt-3" onClick={reload}>Réessayer</Button>
        </div>
      ) : (
        <p role="status" className="py-8 text-center text-slate-600 dark:text-slate-400">Chargement des statistiques...</p>
      )}
    </div>
  );
}

function BreakButtons() {
  const idle = usePomodoroStore((state) => state.status === "idle");
  if (!idle) return null;
  const startBreak = (kind: "short" | "long") => usePomodoroStore.getState().startBreak(kind);
  return (
    <div className="flex flex-wrap gap-2">
      <Button variant="secondary" onClick={() => startBreak("short")}><Coffee aria-hidden className="h-4 w-4" />Pause courte</Button>
      <Button variant="secondary" onClick={() => startBreak("long")}><Coffee aria-hidden className="h-4 w-4" />Pause longue</Button>
    </div>
  );
}

function StatisticsView({ statistics }: { statistics: PomodoroStatistics }) {
  const { today, week, total, completed, completionRate } = statistics;
  return (
    <>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <StatCard icon={Sun} title="Aujourd'hui" value={String(today.sessions)} caption={`${today.minutes} minutes`} />
        <StatCard icon={CalendarDays} title="Cette semaine" value={String(week.sessions)} caption={`${week.minutes} minutes`} />
        <StatCard icon={Timer} title="Total sessions" value={String(total.sessions)} caption={`${Math.round(total.minutes / 60)} heures`} />
        <StatCard icon={CircleCheck} title="Taux de complétion" value={`${completionRate}%`} caption={`${completed}/${total.sessions} complétées`} />
      </div>
      <Suspense fallback={<div aria-hidden className="h-80 animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />}>
        <PomodoroCharts statistics={statistics} />
      </Suspense>
      <RecentSessions sessions={statistics.recent} />
      <PlannedVsActual tasks={statistics.plannedVsActual} />
    </>
  );
}

interface StatCardProps {
  icon: LucideIcon;
  title: string;
  value: string;
  caption: string;
}

// One figure: its title, the value large beside an icon, what it counts below.
function StatCard({ icon: Icon, title, value, caption }: StatCardProps) {
  return (
    <Card title={title}>
      <div className="flex items-center justify-between gap-2">
        <p className="text-3xl font-bold text-slate-900 tabular-nums dark:text-slate-100">{value}</p>
        <Icon aria-hidden className="h-6 w-6 text-slate-400" />
      </div>
      <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">{caption}</p>
    </Card>
  );
}
