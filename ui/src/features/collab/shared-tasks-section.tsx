// The tasks page's "Partagées avec moi": the tasks other users shared with this one, with their
// status and due day; a "write" or "admin" share lets the status be changed here.
import { toast } from "sonner";
import { errorMessage, invoke } from "../../bridge";
import { Badge } from "../../components/ui/badge";
import type { SharedItem, Task, TaskStatus } from "../../stores/record-types";
import { shortDay } from "../tasks/page/task-dates";
import { statusLook } from "../tasks/page/task-labels";
import { TaskStatusSelect } from "../tasks/page/task-status-select";
import { canEditShared, SharedWithMeSection } from "./shared-with-me-section";
import { useSharedWithMe, type SharedWithMe } from "./use-shared-with-me";

type SharedTask = SharedItem & { task: Task };

export function SharedTasksSection() {
  const shared = useSharedWithMe();
  const tasks = shared.items.filter((item): item is SharedTask => item.task !== undefined);
  return (
    <SharedWithMeSection shared={shared} items={tasks} renderItem={(item, owner) => {
      const due = shortDay(item.task.due_date);
      return (
        <>
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium text-slate-900 dark:text-slate-100">{item.task.title}</span>
            <span className="truncate text-xs text-slate-500 dark:text-slate-400">
              {[owner && "Par " + owner, due && "Échéance : " + due].filter(Boolean).join(" · ")}
            </span>
          </span>
          {canEditShared(item)
            ? <TaskStatusSelect task={item.task} onChoose={(status) => void changeStatus(shared, item, status)} />
            : <Badge tone={statusLook[item.task.status].tone}>{statusLook[item.task.status].label}</Badge>}
        </>
      );
    }} />
  );
}

async function changeStatus(shared: SharedWithMe, item: SharedTask, status: TaskStatus): Promise<void> {
  try {
    const task = await invoke("shares.updateSharedTask", { id: item.task.id, changes: { status } });
    shared.replace({ ...item, task });
  } catch (error) {
    toast.error(errorMessage(error));
  }
}
