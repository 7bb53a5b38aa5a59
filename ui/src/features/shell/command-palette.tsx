// The command palette (command key + K): pages to go to, actions, the theme and help, filtered
// by the typed text against each row's label and keywords. Choosing a row closes the palette
// and runs it. Its rows come from the command registry.
import { Command } from "cmdk";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { documentationUrl } from "../../app/config";
import { errorMessage } from "../../bridge";
import { useFolderStore } from "../folders/use-folder-store";
import { usePomodoroStore } from "../pomodoro/use-pomodoro-store";
import { useTheme, type ThemeChoice } from "../theme/use-theme";
import { commandMatches, goToRows, liveActions, type ActionId } from "./commands";
import { useShellStore } from "./use-shell-store";

interface PaletteRow {
  label: string;
  keywords: string[];
  run: () => void;
}

const themeRows: { label: string; keywords: string[]; theme: ThemeChoice }[] = [
  { label: "Switch to Light Theme", keywords: ["light", "theme", "bright"], theme: "light" },
  { label: "Switch to Dark Theme", keywords: ["dark", "theme", "night"], theme: "dark" },
  { label: "Use System Theme", keywords: ["system", "theme", "auto"], theme: "system" },
];

function createFolder(): void {
  useFolderStore.getState().addFolder({ name: "New Folder" })
    .catch((error) => toast.error("Erreur lors de la création du dossier", { description: errorMessage(error) }));
}

function useRows(): { group: string; rows: PaletteRow[] }[] {
  const navigate = useNavigate();
  const { setTheme } = useTheme();
  const go = (route: string) => () => void navigate(route);
  const actions: Record<ActionId, () => void> = {
    "create-task": go("/tasks"),
    "create-note": go("/notes"),
    "create-folder": createFolder,
    "start-pomodoro": () => {
      usePomodoroStore.getState().startWork();
      void navigate("/pomodoro");
    },
    "semantic-search": () => useShellStore.getState().setSemanticSearchOpen(true),
  };
  return [
    { group: "Navigation", rows: goToRows().map((row) => ({ ...row, run: go(row.route) })) },
    { group: "Actions", rows: liveActions().map((action) => ({ ...action, run: actions[action.id] })) },
    { group: "Theme", rows: themeRows.map((row) => ({ ...row, run: () => setTheme(row.theme) })) },
    {
      group: "Help",
      rows: [
        {
          label: "View Keyboard Shortcuts", keywords: ["help", "shortcuts", "keyboard", "keys"],
          run: () => useShellStore.getState().setShortcutsOpen(true),
        },
        {
          label: "Open Documentation", keywords: ["help", "docs", "documentation", "guide"],
          run: () => void window.open(documentationUrl, "_blank", "noopener,noreferrer"),
        },
      ],
    },
  ];
}

const filter = (value: string, search: string, keywords?: string[]) => (commandMatches(value, keywords ?? [], search) ? 1 : 0);

export function CommandPalette() {
  const open = useShellStore((state) => state.paletteOpen);
  const setOpen = useShellStore((state) => state.setPaletteOpen);
  const groups = useRows();
  const choose = (row: PaletteRow) => {
    setOpen(false);
    row.run();
  };

  return (
    <Command.Dialog open={open} onOpenChange={setOpen} label="Command palette" filter={filter} loop
      overlayClassName="fixed inset-0 z-50 bg-black/40"
      contentClassName={
        "fixed top-[15vh] left-1/2 z-50 w-[min(36rem,calc(100vw-2rem))] -translate-x-1/2 overflow-hidden rounded-lg border " +
        "border-slate-200 bg-white text-slate-900 shadow-2xl dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100"
      }>
      <Command.Input placeholder="Type a command or search..."
        className="w-full border-b border-slate-200 bg-transparent px-4 py-3 text-sm outline-none placeholder:text-slate-400 dark:border-slate-700" />
      <Command.List className="max-h-80 overflow-y-auto p-2">
        <Command.Empty className="py-6 text-center text-sm text-slate-500">No results found.</Command.Empty>
        {groups.map(({ group, rows }) => rows.length > 0 && (
          <Command.Group key={group} heading={group}
            className="[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:font-semibold [&_[cmdk-group-heading]]:text-slate-500">
            {rows.map((row) => (
              <Command.Item key={row.label} value={row.label} keywords={row.keywords} onSelect={() => choose(row)}
                className="cursor-pointer rounded px-2 py-2 text-sm data-[selected=true]:bg-slate-100 dark:data-[selected=true]:bg-slate-800">
                {row.label}
              </Command.Item>
            ))}
          </Command.Group>
        ))}
      </Command.List>
    </Command.Dialog>
  );
}
