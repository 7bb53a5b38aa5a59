// The frame of the workspace pages: it lets in only a user with a stored session (else the
// login page, which comes back here after sign-in), loads the main stores once (after
// `storeFetchDelayMs`), installs the keyboard layer and the page warming, and lays out the
// header, the page, the command palette, the shortcuts dialog and the "g" hint; it also runs
// the reminder check and, on the desktop, the automatic check for a newer release.
import { Suspense, useEffect, useState, type ReactNode } from "react";
import { Outlet, useLocation, useNavigate } from "react-router";
import { getAuthTimeouts, invoke } from "../bridge";
import { useSessionStore } from "../features/auth/use-session-store";
import { useFolderStore } from "../features/folders/use-folder-store";
import { useNoteStore } from "../features/notes/use-note-store";
import { ReminderCheck } from "../features/reminders/reminder-check";
import { CommandPalette } from "../features/shell/command-palette";
import { GHint } from "../features/shell/g-hint";
import { WorkspaceHeader } from "../features/shell/header";
import { PageLoading } from "../features/shell/page-loading";
import { usePageWarming } from "../features/shell/page-warming";
import { ShortcutsDialog } from "../features/shell/shortcuts-dialog";
import { useKeyboardLayer } from "../features/shell/use-keyboard-layer";
import { useTagStore } from "../features/tags/use-tag-store";
import { useTaskStore } from "../features/tasks/use-task-store";
import { UpdateAutoCheck } from "../features/updater/update-auto-check";
import { loaderForPath } from "./pages";

// True once the session kept by the core is known; without one, goes to the login page. Reads
// only the stored session, so a signed-in user works offline.
function useStoredSession(): boolean {
  const hasSession = useSessionStore((state) => state.session !== null);
  const navigate = useNavigate();
  const { pathname, search } = useLocation();

  useEffect(() => {
    if (hasSession) return;
    let live = true;
    const toLogin = () => void navigate("/login?redirect=" + encodeURIComponent(pathname + search), { replace: true });
    invoke("auth.getSession")
      .then(({ session }) => {
        if (!live) return;
        if (session?.user) useSessionStore.getState().setSession(session);
        else toLogin();
      })
      .catch((error) => {
        console.error("[Layout] Error reading the session:", error);
        if (live) toLogin();
      });
    return () => {
      live = false;
    };
  }, [hasSession, navigate, pathname, search]);
  return hasSession;
}

function useFirstStoreLoad(start: boolean): void {
  const [started, setStarted] = useState(false);
  useEffect(() => {
    if (!start || started) return;
    const timer = setTimeout(() => {
      setStarted(true);
      console.log("[Layout] workspace shown, loading the stores");
      Promise.all([
        useFolderStore.getState().fetchFolders(),
        useNoteStore.getState().fetchNotes(),
        useTagStore.getState().fetchTags(),
        useTaskStore.getState().fetchTasks(),
      ]).catch((error) => console.error("[Layout] Error fetching data:", error));
    }, getAuthTimeouts().storeFetchDelayMs);
    return () => clearTimeout(timer);
  }, [start, started]);
}

// False until the frame has been drawn once.
function useDrawn(): boolean {
  const [drawn, setDrawn] = useState(false);
  useEffect(() => {
    const frame = requestAnimationFrame(() => setDrawn(true));
    return () => cancelAnimationFrame(frame);
  }, []);
  return drawn;
}

// The session gate alone, for a page shown without the workspace around it (a small window of
// its own); `loading` shows until the session is known and the page's code is there.
export function StandaloneFrame({ loading }: { loading: ReactNode }) {
  const signedIn = useStoredSession();
  return signedIn ? <Suspense fallback={loading}><Outlet /></Suspense> : loading;
}

export function WorkspaceFrame() {
  const signedIn = useStoredSession();
  const drawn = useDrawn();
  useFirstStoreLoad(signedIn);
  useKeyboardLayer();
  usePageWarming(loaderForPath);
  return (
    <div className="min-h-screen bg-slate-50 text-slate-900 dark:bg-slate-950 dark:text-slate-100">
      <WorkspaceHeader drawn={drawn && signedIn} />
      <main className="mx-auto max-w-6xl px-4 py-6">
        {signedIn ? (
          <Suspense fallback={<PageLoading />}>
            <Outlet />
          </Suspense>
        ) : (
          <PageLoading />
        )}
      </main>
      <CommandPalette />
      <ShortcutsDialog />
      <GHint />
      <ReminderCheck signedIn={signedIn} />
      <UpdateAutoCheck signedIn={signedIn} />
    </div>
  );
}
