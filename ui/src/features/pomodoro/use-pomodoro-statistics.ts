// usePomodoroStatistics: the statistics page's figures, asked of the core for the user's time
// zone when the page opens, again on each "pomodoro.changed" event and each time the timer
// counts a completed work period. Earlier figures stay shown while newer ones load; an answer
// that arrives after a newer request started is dropped.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorMessage, invoke, subscribe } from "../../bridge";
import type { PomodoroStatistics } from "../../stores/record-types";
import { usePomodoroStore } from "./use-pomodoro-store";

export interface StatisticsState {
  statistics: PomodoroStatistics | null;
  error: string | null;
  reload: () => void;
}

export function usePomodoroStatistics(): StatisticsState {
  const [statistics, setStatistics] = useState<PomodoroStatistics | null>(null);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(0);
  const sessionsCompleted = usePomodoroStore((state) => state.sessionsCompleted);

  const reload = useCallback(() => {
    const request = ++latest.current;
    const timeZone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    invoke("pomodoro.getStatistics", { timeZone })
      .then((figures) => {
        if (request !== latest.current) return;
        setStatistics(figures);
        setError(null);
      })
      .catch((failure: unknown) => {
        console.error("[Pomodoro] Error loading the statistics:", failure);
        if (request === latest.current) setError(errorMessage(failure));
      });
  }, []);

  useEffect(() => {
    reload();
  }, [reload, sessionsCompleted]);

  useEffect(() => subscribe("pomodoro.changed", () => reload()), [reload]);

  return { statistics, error, reload };
}
