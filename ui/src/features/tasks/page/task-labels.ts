// How task views name and colour a task's status and priority, and the weights the list sorts
// them by (status: to do first; priority: high first).
import type { BadgeTone } from "../../../components/ui/badge";
import type { TaskPriority, TaskStatus } from "../../../stores/record-types";

interface Look {
  label: string;
  tone: BadgeTone;
}

export const statusLook: Record<TaskStatus, Look> = {
  "todo": { label: "À faire", tone: "neutral" },
  "in-progress": { label: "En cours", tone: "blue" },
  "done": { label: "Terminé", tone: "green" },
};

export const priorityLook: Record<TaskPriority, Look> = {
  low: { label: "Basse", tone: "neutral" },
  medium: { label: "Moyenne", tone: "yellow" },
  high: { label: "Haute", tone: "red" },
};

export const statusWeight: Record<TaskStatus, number> = { "todo": 1, "in-progress": 2, "done": 3 };
export const priorityWeight: Record<TaskPriority, number> = { low: 1, medium: 2, high: 3 };

export const taskStatuses: TaskStatus[] = ["todo", "in-progress", "done"];
