// useAnalyticsReport: the analytics page's figures, computed once when the page opens: the
// signed-in user is asked of the core (none: the page shows its error), then the report is made
// from the task store's list once it holds the core's first snapshot and is not loading. Later changes of the list do
// not change the figures shown.
import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { Task } from "../../stores/record-types";
import { taskListReady, useTaskStore } from "../tasks/use-task-store";
import { buildAnalyticsReport, type AnalyticsReport } from "./analytics-service";

export type ReportState =
  | { status: "computing" }
  | { status: "ready"; report: AnalyticsReport }
  | { status: "failed" };

// Calls `take` with the store's list once it is not loading; returns what stops the wait.
function whenTasksLoaded(take: (tasks: Task[]) => void): () => void {
  const state = useTaskStore.getState();
  if (!state.loading) {
    take(state.tasks);
    return () => {};
  }
  const stop = useTaskStore.subscribe((next) => {
    if (next.loading) return;
    stop();
    take(next.tasks);
  });
  return stop;
}

export function useAnalyticsReport(): ReportState {
  const [state, setState] = useState<ReportState>({ status: "computing" });

  useEffect(() => {
    let live = true;
    let stopWaiting = () => {};
    const fail = (error?: unknown) => {
      if (error) console.error("[Analytics] Error computing the analytics:", error);
      if (live) setState({ status: "failed" });
    };
    Promise.all([invoke("auth.getSession"), taskListReady])
      .then(([{ session }]) => {
        if (!live) return;
        if (!session?.user) return fail();
        stopWaiting = whenTasksLoaded((tasks) => {
          try {
            setState({ status: "ready", report: buildAnalyticsReport(tasks, new Date()) });
          } catch (error) {
            fail(error);
          }
        });
      })
      .catch(fail);
    return () => {
      live = false;
      stopWaiting();
    };
  }, []);

  return state;
}
