// The frame of the signed-in pages: a header with the product name, navigation and sign-out,
// and the first load of the stores (after `storeFetchDelayMs` on the desktop).
import { useEffect } from "react";
import { Link, NavLink, Outlet } from "react-router";
import { LogOut } from "lucide-react";
import { getAuthTimeouts } from "../bridge";
import { useFolderStore } from "../features/folders/use-folder-store";
import { useNoteStore } from "../features/notes/use-note-store";
import { useTagStore } from "../features/tags/use-tag-store";

const navigation = [
  { label: "Dashboard", to: "/dashboard" },
  { label: "Notes", to: "/notes" },
];

function useFirstStoreLoad(): void {
  useEffect(() => {
    const timer = setTimeout(() => {
      Promise.all([
        useFolderStore.getState().fetchFolders(),
        useNoteStore.getState().fetchNotes(),
        useTagStore.getState().fetchTags(),
      ]).catch((error) => console.error("[Layout] Error fetching data:", error));
    }, getAuthTimeouts().storeFetchDelayMs);
    return () => clearTimeout(timer);
  }, []);
}

export function WorkspaceFrame() {
  useFirstStoreLoad();
  return (
    <div className="min-h-screen bg-slate-50">
      <header className="border-b border-slate-200 bg-white">
        <div className="mx-auto flex max-w-6xl items-center gap-6 px-4 py-3">
          <Link to="/dashboard" className="text-lg font-bold text-slate-900">Quillmark</Link>
          <nav aria-label="Navigation" className="flex gap-1">
            {navigation.map(({ label, to }) => (
              <NavLink key={to} to={to}
                className={({ isActive }) =>
                  "rounded-md px-3 py-1.5 text-sm " + (isActive ? "bg-slate-900 text-white" : "text-slate-700 hover:bg-slate-100")}>
                {label}
              </NavLink>
            ))}
          </nav>
          <Link to="/logout" className="ml-auto inline-flex items-center gap-2 rounded-md px-3 py-1.5 text-sm text-red-600 hover:bg-red-50">
            <LogOut aria-hidden className="h-4 w-4" />
            Se déconnecter
          </Link>
        </div>
      </header>
      <main className="mx-auto max-w-6xl px-4 py-6">
        <Outlet />
      </main>
    </div>
  );
}
