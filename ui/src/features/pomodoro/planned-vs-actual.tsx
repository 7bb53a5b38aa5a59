// "Planifié et réalisé": for each task with time blocks or work sessions, the minutes planned
// in its blocks next to the minutes focused on it, written out and drawn as two bars measured
// against the largest figure of the list.
import { Card } from "../../components/ui/card";
import type { TaskTime } from "../../stores/record-types";
import { formatMinutes } from "../planning/minutes";
import { barWidths } from "./statistics-format";

const plannedColor = "#3b82f6";
const focusedColor = "#10b981";

export function PlannedVsActual({ tasks }: { tasks: TaskTime[] }) {
  return (
    <Card title="Planifié et réalisé" description="Temps planifié en blocs et temps de focus par tâche">
      {tasks.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-600 dark:text-slate-400">Aucune tâche planifiée ou travaillée pour l'instant.</p>
      ) : (
        <>
          <p className="mb-3 flex gap-4 text-xs text-slate-600 dark:text-slate-400">
            <Key color={plannedColor}>Planifié</Key>
            <Key color={focusedColor}>Focus</Key>
          </p>
          <ul className="flex flex-col gap-4">
            {tasks.map((task) => {
              const widths = barWidths(task, tasks);
              return (
                <li key={task.taskId} className="flex flex-col gap-1.5">
                  <div className="flex flex-wrap items-baseline justify-between gap-2 text-sm">
                    <span className="min-w-0 truncate font-medium text-slate-900 dark:text-slate-100">{task.title}</span>
                    <span className="text-slate-600 dark:text-slate-400">
                      Planifié : {formatMinutes(task.plannedMinutes)} · Focus : {formatMinutes(task.actualMinutes)}
                    </span>
                  </div>
                  <Bar width={widths.planned} color={plannedColor} />
                  <Bar width={widths.actual} color={focusedColor} />
                </li>
              );
            })}
          </ul>
        </>
      )}
    </Card>
  );
}

function Bar({ width, color }: { width: number; color: string }) {
  return (
    <div aria-hidden className="h-2 overflow-hidden rounded-full bg-slate-100 dark:bg-slate-800">
      <div className="h-full rounded-full" style={{ width: `${width}%`, backgroundColor: color }} />
    </div>
  );
}

function Key({ color, children }: { color: string; children: string }) {
  return (
    <span className="flex items-center gap-1.5">
      <span aria-hidden className="h-2 w-4 rounded-full" style={{ backgroundColor: color }} />{children}
    </span>
  );
}
