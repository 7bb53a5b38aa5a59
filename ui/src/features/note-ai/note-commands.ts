// The AI commands a note offers, in menu order: the id the AI service knows, the menu label
// and the line that says what it does.
export type NoteCommandId = "summarize" | "expand" | "rephrase" | "fix-grammar" | "translate" | "extract-tasks";

export interface NoteCommand {
  id: NoteCommandId;
  label: string;
  description: string;
}

export const noteCommands: readonly NoteCommand[] = [
  { id: "summarize", label: "Résumer", description: "Créer un résumé concis" },
  { id: "expand", label: "Développer", description: "Ajouter plus de détails" },
  { id: "rephrase", label: "Reformuler", description: "Réécrire différemment" },
  { id: "fix-grammar", label: "Corriger", description: "Corriger la grammaire et l'orthographe" },
  { id: "translate", label: "Traduire", description: "Traduire en anglais" },
  { id: "extract-tasks", label: "Extraire les tâches", description: "Identifier les actions à faire" },
];
