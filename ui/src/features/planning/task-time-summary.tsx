// TaskTimeSummary: the "Temps" section of a task's details: the minutes planned for it (its time
// blocks) next to the minutes focused on it (its pomodoro sessions), a thin bar comparing them,
// and how many blocks and sessions count. Nothing while the core answers, nor when it cannot.
import { invoke } from "../../bridge";
import type { TaskTime } from "../../stores/record-types";
import { useAnswer } from "../tasks/form/use-answer";
import { formatMinutes } from "./minutes";

const askTaskTime = (taskId: string) =>
  invoke("pomodoro.getTaskTime", { taskId, timeZone: Intl.DateTimeFormat().resolvedOptions().timeZone })
    .catch((): TaskTime | null => null);

const plural = (count: number) => (count > 1 ? "s" : "");

// How much of the bar the focused minutes fill: their share of the planned ones, at most all of
// it; all of it when focused minutes have no plan to compare with.
function focusedShare(time: TaskTime): number {
  if (time.plannedMinutes <= 0) return time.actualMinutes > 0 ? 1 : 0;
  return Math.min(1, Math.max(0, time.actualMinutes / time.plannedMinutes));
}

export function TaskTimeSummary({ taskId }: { taskId: string }) {
  const time = useAnswer(taskId, askTaskTime);
  if (!time) return null;
  return (
    <section className="flex flex-col gap-1.5">
      <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">Temps</h3>
      <div className="flex flex-wrap gap-x-6 gap-y-1 text-sm text-slate-700 dark:text-slate-300">
        <p><span className="font-medium">Planifié :</span> {formatMinutes(time.plannedMinutes)}</p>
        <p><span className="font-medium">Réalisé (Pomodoro) :</span> {formatMinutes(time.actualMinutes)}</p>
      </div>
      <div aria-hidden className="h-1.5 w-full overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        <div className="h-full rounded-full bg-blue-600 dark:bg-blue-400" style={{ width: `${focusedShare(time) * 100}%` }} />
      </div>
      <p className="text-xs text-slate-500 dark:text-slate-400">
        {`${time.blockCount} bloc${plural(time.blockCount)} de temps · ${time.sessionCount} session${plural(time.sessionCount)} Pomodoro`}
      </p>
    </section>
  );
}
