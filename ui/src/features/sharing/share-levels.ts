// The three access levels a share gives, with the label and the description the share dialog
// shows for each; "read" is the default.
import type { SharePermission } from "../../stores/record-types";

export interface ShareLevel {
  value: SharePermission;
  label: string;
  description: string;
}

export const shareLevels: readonly ShareLevel[] = [
  { value: "read", label: "Lecture", description: "Peut voir et commenter" },
  { value: "write", label: "Écriture", description: "Peut voir, commenter et modifier" },
  { value: "admin", label: "Admin", description: "Contrôle total (peut partager et supprimer)" },
];

export const defaultShareLevel: SharePermission = "read";
