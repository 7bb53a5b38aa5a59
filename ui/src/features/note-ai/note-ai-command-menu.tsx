// The note editor's "IA" button and its menu "Commandes IA": the six AI commands with what each
// does, then a hint about selecting text. While a command runs the button reads "Génération..."
// and is disabled, so no command can be chosen until it ends.
import { Sparkles } from "lucide-react";
import { Menu, MenuItem, MenuLabel, MenuSeparator } from "../../components/ui/menu";
import { noteCommands, type NoteCommandId } from "./note-commands";

export interface NoteAICommandMenuProps {
  // The text selected in the editor. The editor does not report its selection yet, so the
  // commands work on the whole note.
  selectedText?: string;
  onCommand: (command: NoteCommandId) => void;
  busy: boolean;
}

export function NoteAICommandMenu({ onCommand, busy }: NoteAICommandMenuProps) {
  return (
    <Menu label="Commandes IA" align="end" buttonDisabled={busy} buttonTitle="Commandes IA"
      buttonClassName="border border-slate-300 text-slate-700 hover:bg-slate-100 disabled:cursor-not-allowed disabled:text-slate-400 dark:border-slate-600 dark:text-slate-200 dark:hover:bg-slate-800"
      button={<><Sparkles aria-hidden className={"h-4 w-4 " + (busy ? "animate-pulse" : "")} />{busy ? "Génération..." : "IA"}</>}
      className="w-72">
      <MenuLabel>Commandes IA</MenuLabel>
      {noteCommands.map((command) => (
        <MenuItem key={command.id} onSelect={() => onCommand(command.id)}>
          <span className="flex flex-col">
            <span className="font-medium">{command.label}</span>
            <span className="text-xs text-slate-500 dark:text-slate-400">{command.description}</span>
          </span>
        </MenuItem>
      ))}
      <MenuSeparator />
      <p role="presentation" className="px-2 py-1.5 text-xs text-slate-500 dark:text-slate-400">
        Sélectionnez du texte pour cibler une partie spécifique
      </p>
    </Menu>
  );
}
