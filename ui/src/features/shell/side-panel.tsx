// The narrow header's menu: the "Open menu" button and the side panel "Menu" with the
// navigation entries, the profile link with the e-mail, the tools and "Se déconnecter".
import { useState } from "react";
import { LogOut, Menu as MenuIcon, UserRound } from "lucide-react";
import { Link, useLocation } from "react-router";
import { Sheet } from "../../components/ui/sheet";
import { Avatar } from "../profile/avatar";
import { isCurrentRoute, navigationEntries } from "./commands";
import { ToolRows, narrowToolLabels } from "./tool-rows";

const heading = "px-2 text-xs font-semibold tracking-wide text-slate-500 dark:text-slate-400";
const focusRing = "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600";

export function SidePanelButton({ email, drawn }: { email: string | null; drawn: boolean }) {
  const [open, setOpen] = useState(false);
  const { pathname } = useLocation();
  const close = () => setOpen(false);
  return (
    <>
      <button type="button" aria-label="Open menu" onClick={() => setOpen(true)}
        className={"inline-flex h-9 w-9 items-center justify-center rounded-md text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800 " + focusRing}>
        <MenuIcon aria-hidden className="h-5 w-5" />
      </button>
      <Sheet open={open} title="Menu" onClose={close}>
        <nav aria-label="Navigation" className="flex flex-col gap-1">
          <p className={heading}>NAVIGATION</p>
          {navigationEntries().map((entry) => {
            const current = isCurrentRoute(entry.route, pathname);
            return (
              <Link key={entry.route} to={entry.route} onClick={close} aria-current={current ? "page" : undefined} data-tour={entry.route.slice(1)}
                className={"rounded-md px-2 py-2 text-sm " + focusRing + " " + (current
                  ? "bg-blue-50 font-semibold text-blue-700 dark:bg-blue-950 dark:text-blue-300"
                  : "text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800")}>
                {entry.label}
              </Link>
            );
          })}
        </nav>
        <Link to="/profile" onClick={close} data-tour="settings"
          className={"flex items-center gap-3 rounded-md border border-slate-200 p-2 hover:bg-slate-50 dark:border-slate-700 dark:hover:bg-slate-800 " + focusRing}>
          {email ? <Avatar email={email} size={40} /> : <UserRound aria-hidden className="h-10 w-10 text-slate-500" />}
          <span className="flex min-w-0 flex-col">
            <span className="text-sm font-medium">Profil</span>
            {email && <span className="truncate text-xs text-slate-500 dark:text-slate-400">{email}</span>}
          </span>
        </Link>
        <div className="flex flex-col gap-1">
          <p className={heading}>OUTILS</p>
          <ToolRows labels={narrowToolLabels} drawn={drawn} />
        </div>
        <Link to="/logout" onClick={close}
          className={"mt-auto flex items-center gap-2 rounded-md px-2 py-2 text-sm font-medium text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-950 " + focusRing}>
          <LogOut aria-hidden className="h-4 w-4" />Se déconnecter
        </Link>
      </Sheet>
    </>
  );
}
