// The dashboard's task figure cards: "Active Tasks", "Completed" (this week), "Streak" and
// "Priorities", each drawn from figures computed by dashboard-figures.ts.
import { CircleCheck, Flame, ListTodo, TrendingUp } from "lucide-react";
import type { ActiveTasks, CompletedThisWeek, PriorityShare } from "./dashboard-figures";
import { streakBars, streakMessage } from "./dashboard-figures";
import { Figure, OverviewCard } from "./overview-card";
import { ProgressBar } from "./progress-bar";

export function ActiveTasksCard({ active }: { active: ActiveTasks }) {
  return (
    <OverviewCard title="Active Tasks" caption="Tasks in progress" icon={ListTodo} iconClassName="text-blue-600 dark:text-blue-400"
      link={{ to: "/tasks", label: "View" }}>
      <Figure value={String(active.total)} caption={`${active.todo} todo · ${active.inProgress} in progress`} />
    </OverviewCard>
  );
}

export function CompletedCard({ completed }: { completed: CompletedThisWeek }) {
  return (
    <OverviewCard title="Completed" caption="This week" icon={CircleCheck} iconClassName="text-green-600 dark:text-green-400">
      <Figure value={String(completed.count)} caption={`${completed.percent}% of all completed tasks`} />
      {completed.count > 0 && (
        <ProgressBar label="Share completed this week" percent={completed.percent} fillClassName="bg-green-600" className="mt-3" />
      )}
    </OverviewCard>
  );
}

export function StreakCard({ days }: { days: number }) {
  const { bars, more } = streakBars(days);
  return (
    <OverviewCard title="Streak" caption="Consecutive days" icon={Flame} iconClassName="text-orange-500">
      <Figure value={`${days} days`} caption={streakMessage(days)} />
      {days > 0 && (
        <div aria-hidden className="mt-3 flex items-center gap-1">
          {Array.from({ length: bars }, (_, index) => <span key={index} className="h-6 w-2 rounded-sm bg-orange-500" />)}
          {more > 0 && <span className="ml-1 text-xs text-slate-600 dark:text-slate-400">+{more}</span>}
        </div>
      )}
    </OverviewCard>
  );
}

const priorityColours: Record<PriorityShare["priority"], string> = {
  high: "bg-red-500",
  medium: "bg-yellow-500",
  low: "bg-blue-500",
};

export function PrioritiesCard({ open, shares }: { open: number; shares: PriorityShare[] }) {
  return (
    <OverviewCard title="Priorities" caption="Task distribution" icon={TrendingUp} iconClassName="text-purple-600 dark:text-purple-400">
      {open === 0 ? (
        <p className="text-sm text-slate-600 dark:text-slate-400">No active tasks</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {shares.map((share) => (
            <li key={share.priority}>
              <div className="flex justify-between text-sm text-slate-700 dark:text-slate-300">
                <span>{share.label}</span>
                <span className="font-medium tabular-nums">{share.count}</span>
              </div>
              <ProgressBar label={share.label} percent={share.percent} fillClassName={priorityColours[share.priority]} className="mt-1" />
            </li>
          ))}
        </ul>
      )}
    </OverviewCard>
  );
}
