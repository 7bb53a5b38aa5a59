// How the task AI dialogs (in English) name and colour a prompt's category and a priority.
import type { BadgeTone } from "../../components/ui/badge";
import type { TaskPriority } from "../../stores/record-types";

export type CategoryTone = BadgeTone | "purple";

// An unknown category shows its own text in grey.
export function categoryLook(category: string): { label: string; tone: CategoryTone } {
  switch (category) {
    case "implementation": return { label: "Implementation", tone: "blue" };
    case "testing": return { label: "Testing", tone: "green" };
    case "documentation": return { label: "Documentation", tone: "purple" };
    case "optimization": return { label: "Optimization", tone: "yellow" };
    default: return { label: category, tone: "neutral" };
  }
}

export const priorityLook: Record<TaskPriority, { label: string; tone: BadgeTone }> = {
  low: { label: "Low", tone: "neutral" },
  medium: { label: "Medium", tone: "yellow" },
  high: { label: "High", tone: "red" },
};
