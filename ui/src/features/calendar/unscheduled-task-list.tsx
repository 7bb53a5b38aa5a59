// The tasks waiting for a place in the calendar. Each can be dragged onto the grid; for the
// keyboard, its "Planifier" button puts it on the chosen day at the next whole hour.
import { useId } from "react";
import { CalendarPlus, GripVertical } from "lucide-react";
import { Badge } from "../../components/ui/badge";
import type { Task } from "../../stores/record-types";
import { priorityLook } from "../tasks/page/task-labels";

export interface UnscheduledTaskListProps {
  tasks: Task[];
  onDragStart: (task: Task) => void;
  onDragEnd: () => void;
  onPlan: (task: Task) => void;
}

export function UnscheduledTaskList({ tasks, onDragStart, onDragEnd, onPlan }: UnscheduledTaskListProps) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className="flex min-h-0 flex-col gap-2">
      <h2 id={headingId} className="flex items-center gap-2 text-sm font-semibold">
        Tâches non planifiées <Badge>{tasks.length}</Badge>
      </h2>
      {tasks.length === 0 ? (
        <div className="rounded-md border border-dashed border-slate-300 p-4 text-center text-sm dark:border-slate-600">
          <p className="font-medium">Aucune tâche non planifiée</p>
          <p className="mt-1 text-xs text-slate-500 dark:text-slate-400">Glissez des tâches ici depuis le calendrier</p>
        </div>
      ) : (
        <ul className="flex flex-col gap-1.5 overflow-y-auto">
          {tasks.map((task) => (
            <UnscheduledTaskItem key={task.id} task={task} onDragStart={onDragStart} onDragEnd={onDragEnd} onPlan={onPlan} />
          ))}
        </ul>
      )}
    </section>
  );
}

function UnscheduledTaskItem({ task, onDragStart, onDragEnd, onPlan }: { task: Task } & Omit<UnscheduledTaskListProps, "tasks">) {
  const titleId = useId();
  const priority = priorityLook[task.priority] ?? priorityLook.medium;
  return (
    <li draggable
      onDragStart={(event) => {
        event.dataTransfer.effectAllowed = "move";
        event.dataTransfer.setData("text/plain", task.title);
        onDragStart(task);
      }}
      onDragEnd={onDragEnd}
      className="flex cursor-grab items-center gap-2 rounded-md border border-slate-200 bg-white p-2 text-sm active:cursor-grabbing dark:border-slate-700 dark:bg-slate-900">
      <GripVertical aria-hidden className="h-4 w-4 shrink-0 text-slate-400" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <span id={titleId} className="truncate font-medium">{task.title}</span>
        <span><Badge tone={priority.tone}>{priority.label}</Badge></span>
      </div>
      <button type="button" aria-describedby={titleId} onClick={() => onPlan(task)}
        className="inline-flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs font-medium text-slate-700 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-300 dark:hover:bg-slate-800">
        <CalendarPlus aria-hidden className="h-3.5 w-3.5" />
        Planifier
      </button>
    </li>
  );
}
