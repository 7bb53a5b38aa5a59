// The templates the creation dialog offers, as shown on its cards. The columns themselves are
// made by the core from the template type.
import type { BoardTemplateType } from "../../../stores/record-types";

export interface BoardTemplateChoice {
  type: BoardTemplateType;
  title: string;
  description: string;
  columnCount: number;
  accent: string;
}

export const boardTemplateChoices: BoardTemplateChoice[] = [
  { type: "scrum", title: "Scrum Board", description: "Backlog, To Do, In Progress, Review, Done", columnCount: 5, accent: "#3b82f6" },
  { type: "kanban", title: "Kanban Board", description: "To Do, In Progress, Done", columnCount: 3, accent: "#10b981" },
  { type: "custom", title: "Custom Board", description: "To Do, Done (personnalisable)", columnCount: 2, accent: "#8b5cf6" },
];
