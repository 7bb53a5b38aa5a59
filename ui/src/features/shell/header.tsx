// The workspace header. Wide windows: the product name, the "Pages" and "Nouveau" menus, the
// places of the semantic search, notifications and pomodoro controls, the "Outils" menu and the
// account menu. Narrow windows: the product name and the side panel button. Until the frame is
// first drawn it shows only the product name.
import { Link } from "react-router";
import { useSessionStore } from "../auth/use-session-store";
import { FocusScreen } from "../pomodoro/focus-screen";
import { PomodoroHeaderControls } from "../pomodoro/pomodoro-header-controls";
import { AccountMenu, NewMenu, PagesMenu, ToolsMenu } from "./header-menus";
import { SidePanelButton } from "./side-panel";
import { useAiCreditFeed } from "./use-ai-credits";

export function WorkspaceHeader({ drawn }: { drawn: boolean }) {
  const email = useSessionStore((state) => state.session?.user?.email ?? null);
  useAiCreditFeed();
  return (
    <header className="sticky top-0 z-40 border-b border-slate-200 bg-white/95 backdrop-blur dark:border-slate-800 dark:bg-slate-900/95">
      <div className="mx-auto flex h-14 max-w-6xl items-center gap-2 px-4">
        <Link to="/dashboard"
          className="mr-2 rounded-md text-lg font-bold text-slate-900 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-100">
          Quillmark
        </Link>
        {drawn && (
          <>
            <nav aria-label="Pages" className="hidden items-center gap-1 md:flex">
              <PagesMenu />
              <NewMenu />
            </nav>
            {/* The semantic search, the notification centre and the pomodoro controls go here. */}
            <FocusScreen />
            <div className="ml-auto hidden items-center gap-1 md:flex">
              <PomodoroHeaderControls />
              <ToolsMenu drawn={drawn} />
              <AccountMenu email={email} />
            </div>
            <div className="ml-auto flex items-center gap-1 md:hidden">
              <SidePanelButton email={email} drawn={drawn} />
            </div>
          </>
        )}
      </div>
    </header>
  );
}
