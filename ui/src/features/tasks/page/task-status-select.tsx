// The status selector on a task card: the status's icon and label; choosing another status
// stores it (the store then sets the completion time and may complete the parent task), or
// hands it to `onChoose` when given (a task shared by another user).
import { CheckCircle2, Circle, Clock } from "lucide-react";
import { createElement } from "react";
import type { Task, TaskStatus } from "../../../stores/record-types";
import { useTaskStore } from "../use-task-store";
import { statusLook, taskStatuses } from "./task-labels";

const statusIcon = { "todo": Circle, "in-progress": Clock, "done": CheckCircle2 };

const statusText: Record<TaskStatus, string> = {
  "todo": "text-slate-700 dark:text-slate-300",
  "in-progress": "text-blue-700 dark:text-blue-300",
  "done": "text-emerald-700 dark:text-emerald-300",
};

export function TaskStatusSelect({ task, onChoose }: { task: Task; onChoose?: (status: TaskStatus) => void }) {
  const choose = (status: TaskStatus) => {
    if (status === task.status) return;
    if (onChoose) return onChoose(status);
    useTaskStore.getState().updateTask(task.id, { status }).catch((error) => console.error("[Tasks] Error updating the status:", error));
  };
  return (
    <span className={"relative inline-flex items-center " + statusText[task.status]}>
      {createElement(statusIcon[task.status] ?? Circle, { "aria-hidden": true, className: "pointer-events-none absolute left-2 h-3.5 w-3.5" })}
      <select aria-label="Statut" value={task.status} onChange={(event) => choose(event.target.value as TaskStatus)}
        className="cursor-pointer appearance-none rounded-md border border-slate-300 bg-white py-1 pr-2 pl-7 text-xs font-medium focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900">
        {taskStatuses.map((status) => <option key={status} value={status}>{statusLook[status].label}</option>)}
      </select>
    </span>
  );
}
