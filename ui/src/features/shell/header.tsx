// The workspace header. Wide windows: the product name, the "Pages" and "Nouveau" menus, the
// semantic search button, the notification bell, the pomodoro controls, the "Outils" menu and
// the account menu. Narrow windows: the product name, the notification bell, the search button
// and the side panel button. Until the frame is first drawn it shows only the product name;
// from then on it also holds the semantic search dialog and the background indexing job.
import { Link } from "react-router";
import { useSessionStore } from "../auth/use-session-store";
import { BackgroundIndexing } from "../embeddings/background-indexing";
import { NotificationCenter } from "../notifications/notification-center";
import { FocusScreen } from "../pomodoro/focus-screen";
import { PomodoroHeaderControls } from "../pomodoro/pomodoro-header-controls";
import { SemanticSearchButton } from "../semantic-search/semantic-search-button";
import { SemanticSearchDialog } from "../semantic-search/semantic-search-dialog";
import { AccountMenu, NewMenu, PagesMenu, ToolsMenu } from "./header-menus";
import { SidePanelButton } from "./side-panel";
import { useAiCreditFeed } from "./use-ai-credits";
import { useShellStore } from "./use-shell-store";

export function WorkspaceHeader({ drawn }: { drawn: boolean }) {
  const email = useSessionStore((state) => state.session?.user?.email ?? null);
  const searchOpen = useShellStore((state) => state.semanticSearchOpen);
  const setSearchOpen = useShellStore((state) => state.setSemanticSearchOpen);
  useAiCreditFeed();
  return (
    <header className="sticky top-0 z-40 border-b border-slate-200 bg-white/95 backdrop-blur dark:border-slate-800 dark:bg-slate-900/95">
      <div className="mx-auto flex h-14 max-w-6xl items-center gap-2 px-4">
        <Link to="/dashboard" data-tour="dashboard"
          className="mr-2 rounded-md text-lg font-bold text-slate-900 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-slate-100">
          Quillmark
        </Link>
        {drawn && (
          <>
            <nav aria-label="Pages" className="hidden items-center gap-1 md:flex" data-tour="tasks notes calendar folders">
              <PagesMenu />
              <NewMenu />
            </nav>
            <div className="hidden md:flex" data-tour="search">
              <SemanticSearchButton title="Recherche sémantique IA (⌘K)" />
            </div>
            <NotificationCenter />
            <FocusScreen />
            <div className="ml-auto hidden items-center gap-1 md:flex">
              <PomodoroHeaderControls />
              <ToolsMenu drawn={drawn} />
              <div className="flex" data-tour="settings">
                <AccountMenu email={email} />
              </div>
            </div>
            <div className="ml-auto flex items-center gap-1 md:hidden">
              <SemanticSearchButton title="Recherche sémantique IA" />
              <SidePanelButton email={email} drawn={drawn} />
            </div>
            <SemanticSearchDialog open={searchOpen} onOpenChange={setSearchOpen} />
            <BackgroundIndexing />
          </>
        )}
      </div>
    </header>
  );
}
