// The priority mark of the kanban cards and filter: a flag, grey outline for "low", yellow
// filled for "medium", red filled for "high". It is lucide's "flag" drawn directly, because a
// board may show thousands and the icon component's own work would show. Named "Priorité <label>"
// unless `decorative` (when a label beside it already says it).
import type { TaskPriority } from "../../../stores/record-types";
import { priorityLook } from "../../tasks/page/task-labels";

const flagPath =
  "M4 22V4a1 1 0 0 1 .4-.8A6 6 0 0 1 8 2c3 0 5 2 7.333 2q2 0 3.067-.8A1 1 0 0 1 20 4v10a1 1 0 0 1-.4.8A6 6 0 0 1 16 16c-3 0-5-2-8-2a6 6 0 0 0-4 1.528";

const flagLook: Record<TaskPriority, string> = {
  low: "text-slate-400 dark:text-slate-500",
  medium: "fill-current text-amber-500",
  high: "fill-current text-red-600 dark:text-red-500",
};

export function PriorityFlag({ priority, decorative = false }: { priority: TaskPriority; decorative?: boolean }) {
  const look = flagLook[priority];
  if (!look) return null;
  return (
    <svg role={decorative ? undefined : "img"} aria-hidden={decorative || undefined}
      aria-label={decorative ? undefined : "Priorité " + priorityLook[priority].label}
      viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round"
      className={"h-4 w-4 shrink-0 " + look}>
      <path d={flagPath} />
    </svg>
  );
}
