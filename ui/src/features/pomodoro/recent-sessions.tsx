// "Sessions récentes": the ten newest work sessions, each with a green (completed) or red
// (interrupted) mark, its length, when it ended and its outcome.
import { Badge } from "../../components/ui/badge";
import { Card } from "../../components/ui/card";
import { frenchLongDateTime } from "../../lib/french-date";
import type { PomodoroSession } from "../../stores/record-types";
import { completedColor, interruptedColor } from "./statistics-format";

export function RecentSessions({ sessions }: { sessions: PomodoroSession[] }) {
  return (
    <Card title="Sessions récentes" description="Vos 10 dernières sessions Pomodoro">
      {sessions.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-600 dark:text-slate-400">
          Aucune session enregistrée. Commencez votre premier Pomodoro !
        </p>
      ) : (
        <ul className="flex flex-col gap-2">
          {sessions.map((session) => (
            <li key={session.id}
              className="flex flex-wrap items-center justify-between gap-3 rounded-md border border-slate-200 px-3 py-2 dark:border-slate-700">
              <span className="flex min-w-0 items-center gap-3">
                <span aria-hidden className="h-3 w-3 shrink-0 rounded-full"
                  style={{ backgroundColor: session.was_interrupted ? interruptedColor : completedColor }} />
                <span className="flex flex-col">
                  <span className="text-sm font-medium text-slate-900 dark:text-slate-100">{session.duration_minutes} minutes</span>
                  <span className="text-xs text-slate-600 dark:text-slate-400">{frenchLongDateTime(session.completed_at)}</span>
                </span>
              </span>
              {session.was_interrupted ? <Badge tone="red">Interrompue</Badge> : <Badge tone="green">Complétée</Badge>}
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
