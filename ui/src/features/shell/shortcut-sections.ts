// The reference list of the shortcuts dialog, by section. "Cmd" stands for the command key and
// reads "Ctrl" off a Mac; the navigation rows are the registry's "g" keys, and a section that
// belongs to a page appears once that page is built. The dialog itself performs none of them.
import { goToRows, isBuilt, workspacePages, type PageEntry } from "./commands";

export interface ShortcutRow {
  keys: string[];          // pressed together or in turn: ["Cmd", "K"], ["G", "D"]
  description: string;
}

export interface ShortcutSection {
  title: string;
  rows: ShortcutRow[];
}

interface SectionSource {
  title: string;
  page?: string;           // shown once this page is built
  rows: [string, string][];
}

const sources: SectionSource[] = [
  { title: "Global", rows: [["Cmd+K", "Open command palette"], ["Cmd+?", "Show keyboard shortcuts"], ["Cmd+S", "Save current item"], ["Escape", "Close dialog or modal"], ["Cmd+/", "Focus search"]] },
  { title: "Navigation", rows: [] },
  { title: "Actions", rows: [["Cmd+N", "Create new item"], ["Cmd+E", "Edit current item"], ["Cmd+Delete", "Delete current item"], ["Cmd+D", "Duplicate current item"], ["Cmd+Enter", "Submit form or save"]] },
  { title: "Tasks", page: "/tasks", rows: [["Cmd+Shift+T", "Create new task"], ["Space", "Toggle task completion"], ["P", "Set priority"], ["D", "Set due date"]] },
  { title: "Notes", page: "/notes", rows: [["Cmd+Shift+N", "Create new note"], ["Cmd+B", "Bold text"], ["Cmd+I", "Italic text"], ["Cmd+U", "Underline text"], ["Cmd+K", "Insert link"]] },
  { title: "Editor", rows: [["Cmd+Z", "Undo"], ["Cmd+Shift+Z", "Redo"], ["Cmd+C", "Copy"], ["Cmd+X", "Cut"], ["Cmd+V", "Paste"], ["Cmd+A", "Select all"]] },
  { title: "Calendar", page: "/calendar", rows: [["T", "Go to today"], ["←", "Previous period"], ["→", "Next period"], ["M", "Month view"], ["W", "Week view"], ["Y", "Day view"]] },
  { title: "Kanban", page: "/kanban", rows: [["N", "New card"], ["←+→", "Move card between columns"], ["↑+↓", "Move card up/down"]] },
  { title: "Pomodoro", page: "/pomodoro", rows: [["Space", "Start/Pause timer"], ["R", "Reset timer"], ["S", "Skip to next session"]] },
  { title: "Theme", rows: [["Cmd+Shift+L", "Toggle light/dark theme"]] },
];

function keysOf(combination: string, isMac: boolean): string[] {
  const parts = combination === "←+→" || combination === "↑+↓" ? [combination[0], combination[2]] : combination.split("+");
  return parts.map((part) => (part === "Cmd" && !isMac ? "Ctrl" : part));
}

export function shortcutSections(isMac: boolean, pages: PageEntry[] = workspacePages): ShortcutSection[] {
  const navigation: ShortcutRow[] = goToRows(pages).flatMap((row) =>
    row.gKey ? [{ keys: ["G", row.gKey.toUpperCase()], description: row.label }] : []);
  return sources
    .filter((source) => !source.page || isBuilt(source.page, pages))
    .map((source) => ({
      title: source.title,
      rows: source.title === "Navigation" ? navigation : source.rows.map(([keys, description]) => ({ keys: keysOf(keys, isMac), description })),
    }));
}
